// Scratch game directories and runs of the built tool, for the fault tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

using bytes = std::vector<uint8_t>;

// A fresh directory, removed with its content when the object goes (write
// bits are put back first, so read-only leftovers do not stay behind).
class scratch_dir {
  public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }

  private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const bytes& content);
// Empty when the file cannot be read; see exists() to tell the two apart.
bytes read_file(const std::filesystem::path& path);
bool exists(const std::filesystem::path& path);

// A game state file naming the stadium (at most 8 bytes; shorter ends with NUL).
bytes game_state(const std::string& name);

// A panorama of `rows` rows: a pattern of blocks with sparse dots, so that
// every view is different and packs to a few kilobytes.
bytes panorama(uint32_t rows);

// View v as the game expects it, cut here from the panorama (rows it lacks are zero).
bytes view_of(const bytes& panorama, uint32_t v);

// Packs bytes as a master file (binary literals, 4096 dictionary).
bytes pack(const bytes& data);

// Checks a stadium view file against the views it must hold: its layout by
// the trailer, and every chunk, decoded by the library and by the reference
// decoder. Returns what is wrong, or an empty string.
std::string view_file_problem(const bytes& file, const std::vector<bytes>& views);

struct tool_result {
    int exit_status = -1;  // -1: did not exit normally
    int signal = 0;        // the signal that ended it, if one did
    std::string output;
    bool started = true;  // false: the child could not be set up or could not run the tool
};

struct tool_options {
    // RLIMIT_FSIZE for the run, so writes past it come up short (SIGXFSZ is
    // ignored); 0: no limit.
    uint64_t file_size_limit = 0;
    // Run as an unprivileged user when the tests run as root, so that
    // permission bits take effect; see make_shared(). The tool is then run
    // from a copy in the directory.
    bool unprivileged = false;
};

// Runs the built stadium-prep with no arguments in the directory, standard
// input at its end.
tool_result run_tool(const std::filesystem::path& directory, const tool_options& options = {});

// Whether the tool can be run unprivileged here (a temporary directory
// mounted noexec, for one, stops the copy from running). Tried once.
bool can_run_unprivileged();

// Opens the game directory and everything in it to the unprivileged user of
// tool_options (read and write for all); call before narrowing a file's bits.
void make_shared(const std::filesystem::path& directory);

// Runs jobs 0 .. count-1 on a few threads at once.
void run_parallel(std::size_t count, const std::function<void(std::size_t)>& job);

inline const std::string OPENING_TEXT = "\n\nCreating Temporary Stadium File\nPlease Wait...";
inline const std::string DOTS = ".......";
inline const std::string DISK_SPACE_REPORT =
    "\nERROR!!!\n\nNot enough hard disk space for temporary stadium files.\nApproximately, 250K is needed.";

}  // namespace fixture
