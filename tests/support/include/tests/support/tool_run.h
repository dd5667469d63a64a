// Runs of the built stadium-prep in a game directory.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct tool_options {
    // RLIMIT_FSIZE for the run, so writes past it come up short; 0: no
    // limit. SIGXFSZ keeps its default action: the tool must ignore it itself.
    uint64_t file_size_limit = 0;
    // Run as an unprivileged user when the tests run as root, so that
    // permission bits take effect; see make_shared(). The tool is then run
    // from a copy in the directory.
    bool unprivileged = false;
    // Standard input, then end of input.
    std::string input{};
    // RLIMIT_NOFILE for the run; 0: as inherited.
    uint64_t open_files_limit = 0;
    // Standard output is a pipe whose reading end is already closed.
    bool output_closed = false;
    // Ends a run that takes longer with SIGALRM, so that a hang fails the
    // test instead of stalling it; 0: no limit.
    unsigned timeout_seconds = 60;
    // Another build of the tool to run; empty: the one the tests were built with.
    std::string program{};
    // Set in the tool's environment.
    std::vector<std::pair<std::string, std::string>> environment{};
    // After the program's name: the tool takes none, the kit its command.
    std::vector<std::string> arguments{};
};

struct tool_result {
    int exit_status = -1;  // -1: did not exit normally
    int signal = 0;        // the signal that ended it, if one did
    std::string output;    // standard output
    std::string errors;    // standard error
    bool started = true;   // false: the child could not be set up or could not run the tool
};

// Runs the built stadium-prep with no arguments in the directory.
tool_result run_tool(const std::filesystem::path& directory, const tool_options& options = {});

// A run that has been started and not yet waited for.
struct running_tool {
    pid_t pid = -1;
    int output = -1;
    int errors = -1;
    int failed = -1;
};

running_tool start_tool(const std::filesystem::path& directory, const tool_options& options = {});
// Waits until the tool stops itself (SIGSTOP) or ends; true when it stopped.
bool wait_until_stopped(const running_tool& tool);
// Whether the tool has ended, without waiting.
bool has_ended(const running_tool& tool);
// Collects the output and waits for the end.
tool_result finish_tool(running_tool& tool);

// Whether the tool can be run unprivileged here (a temporary directory
// mounted noexec, for one, stops the copy from running). Tried once.
bool can_run_unprivileged();

// Opens the game directory and everything in it to the unprivileged user of
// tool_options (read and write for all); call before narrowing a file's bits.
void make_shared(const std::filesystem::path& directory);

}  // namespace fixture
