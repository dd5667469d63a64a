// Runs of the built stadium-prep in a game directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace fixture {

struct tool_options {
    // RLIMIT_FSIZE for the run, so writes past it come up short (SIGXFSZ is
    // ignored); 0: no limit.
    uint64_t file_size_limit = 0;
    // Run as an unprivileged user when the tests run as root, so that
    // permission bits take effect; see make_shared(). The tool is then run
    // from a copy in the directory.
    bool unprivileged = false;
    // Standard input, then end of input.
    std::string input{};
};

struct tool_result {
    int exit_status = -1;  // -1: did not exit normally
    int signal = 0;        // the signal that ended it, if one did
    std::string output;    // standard output
    bool started = true;   // false: the child could not be set up or could not run the tool
};

// Runs the built stadium-prep with no arguments in the directory.
tool_result run_tool(const std::filesystem::path& directory, const tool_options& options = {});

// Whether the tool can be run unprivileged here (a temporary directory
// mounted noexec, for one, stops the copy from running). Tried once.
bool can_run_unprivileged();

// Opens the game directory and everything in it to the unprivileged user of
// tool_options (read and write for all); call before narrowing a file's bits.
void make_shared(const std::filesystem::path& directory);

}  // namespace fixture
