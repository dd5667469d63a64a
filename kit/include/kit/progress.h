// A running progress line on standard error for the kit's long runs: shown
// only when standard error is a terminal, -q was not given and the run has
// lasted PROGRESS_DELAY_MS; then redrawn in place as the bytes go by, and
// wiped before the command's own last line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

// How long a run goes before its progress is shown. The test build sets a
// shorter one, so that a run that is quick there still shows it.
#ifdef STADIUM_KIT_PROGRESS_DELAY_MS
inline constexpr int PROGRESS_DELAY_MS = STADIUM_KIT_PROGRESS_DELAY_MS;
#else
inline constexpr int PROGRESS_DELAY_MS = 1000;
#endif
// How often the line is redrawn once shown.
inline constexpr int PROGRESS_REDRAW_MS = 200;

class progress_line {
  public:
    // `file` starts the line, as in the command's other lines; `total` is
    // the bytes the run will take, 0 when it is not known (a pipe). Nothing
    // is ever shown unless `wanted` and standard error is a terminal.
    progress_line(bool wanted, std::string file, uint64_t total);
    progress_line(const progress_line&) = delete;
    progress_line& operator=(const progress_line&) = delete;
    ~progress_line() { clear(); }

    void update(uint64_t done);
    // The total, once it is known (a picture's size after decoding).
    void set_total(uint64_t total) { total_ = total; }
    // Wipes the line, so that the command's last line (or a failure) takes
    // its place. Called before anything else is printed.
    void clear();

    // The callback form, for code that knows nothing of the kit.
    static void told(void* context, uint64_t done) { static_cast<progress_line*>(context)->update(done); }

  private:
    bool enabled_ = false;
    std::string file_;
    uint64_t total_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point next_draw_;
    std::size_t shown_ = 0;  // length of the line on the terminal, 0 when none
};

// The line's text: "FILE: 12,345 of 67,890 bytes, 18%", or without a total
// "FILE: 12,345 bytes".
std::string progress_text(const std::string& file, uint64_t done, uint64_t total);

}  // namespace kit
