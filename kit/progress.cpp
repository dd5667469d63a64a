/*
 * Keeps a single line on a terminal up to date while a long job runs. The job reports how much is
 * done; the line is redrawn over itself at limited intervals and wiped by clear, which should come
 * before other output to standard error.
 */
#include "kit/progress.h"

#include <cstdio>
#include <utility>

#include "kit_io/host_io.h"
#include "kit_io/messages.h"
#include "pictures/count_text.h"

namespace kit {

std::string progress_text(const std::string& file, uint64_t done, uint64_t total) {
    std::string text = file + ": " + pictures::with_commas(done);
    // A total of 0 stands for unknown. Without this return, done >= total would hold at once and
    // show 100%.
    if (total == 0) return text + " bytes";
    // Whole per cent, rounded down: 100% only when all is done.
    const uint64_t percent = done >= total              ? 100
                             : done <= UINT64_MAX / 100 ? done * 100 / total
                                                        : done / (total / 100);
    return text + " of " + pictures::with_commas(total) + " bytes, " + std::to_string(percent) + "%";
}

progress_line::progress_line(bool wanted, std::string file, uint64_t total)
    : enabled_(wanted && is_terminal(2)), file_(std::move(file)), total_(total) {
    start_ = std::chrono::steady_clock::now();
    // The first drawing waits too, so a short job shows no line.
    next_draw_ = start_ + std::chrono::milliseconds(PROGRESS_DELAY_MS);
}

void progress_line::update(uint64_t done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_draw_) return;
    next_draw_ = now + std::chrono::milliseconds(PROGRESS_REDRAW_MS);
    const std::string text = std::string(PROGRAM) + ": " + progress_text(file_, done, total_);
    // Back to the line's start; spaces over what a longer line left.
    const std::size_t pad = shown_ > text.size() ? shown_ - text.size() : 0;
    std::fprintf(stderr, "\r%s%*s", text.c_str(), static_cast<int>(pad), "");
    std::fflush(stderr);
    // The padding counts as shown: after 40 characters, a text of 37 gets 3 spaces and the width
    // stays 40 for clear to wipe.
    shown_ = text.size() + pad;
}

void progress_line::clear() {
    if (shown_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(shown_), "");
    std::fflush(stderr);
    shown_ = 0;
}

}  // namespace kit
