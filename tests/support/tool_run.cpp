#include "tests/support/tool_run.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include "tests/support/files.h"

#ifndef STADIUM_PREP_PATH
#error "STADIUM_PREP_PATH must name the built stadium-prep"
#endif

namespace fixture {

namespace fs = std::filesystem;

namespace {

// The conventional unprivileged user and group.
constexpr uid_t NOBODY = 65534;

}  // namespace

void make_shared(const fs::path& directory) {
    fs::permissions(directory, fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        fs::permissions(entry.path(), entry.is_directory()
                                          ? fs::perms::all
                                          : fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::group_write |
                                                fs::perms::others_read | fs::perms::others_write);
}

tool_result run_tool(const fs::path& directory, const tool_options& options) {
    const bool drop = options.unprivileged && geteuid() == 0;
    // The unprivileged user may not reach the build tree; a copy of the tool
    // inside the game directory (where the game keeps it too) is run instead,
    // by a path relative to the directory the child has already entered.
    const char* program = STADIUM_PREP_PATH;
    if (drop) {
        fs::copy_file(STADIUM_PREP_PATH, directory / "stadium-prep", fs::copy_options::overwrite_existing);
        fs::permissions(directory / "stadium-prep", fs::perms::all);
        program = "./stadium-prep";
    }
    // in, out: the tool's standard input and output. failed: closed unread
    // when the exec works, one byte when the child could not get that far.
    // Close-on-exec, so that runs on other threads do not hold these open.
    int in[2], out[2], failed[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(failed, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // Writing to a tool that has already ended must not kill the test program.
    signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec: the parent may have threads.
        const char no = 1;
        if (dup2(in[0], STDIN_FILENO) >= 0 && dup2(out[1], STDOUT_FILENO) >= 0 &&
            chdir(directory.c_str()) == 0) {
            signal(SIGXFSZ, SIG_IGN);
            signal(SIGPIPE, SIG_DFL);  // the test process ignores it; the tool must not
            rlimit limit{options.file_size_limit, options.file_size_limit};
            if ((!options.file_size_limit || setrlimit(RLIMIT_FSIZE, &limit) == 0) &&
                (!drop || (setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0)))
                execl(program, "stadium-prep", static_cast<char*>(nullptr));
        }
        if (write(failed[1], &no, 1) != 1) _exit(126);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(failed[1]);
    // The input is small enough for the pipe buffer, so writing it first
    // cannot block against the child's output. A tool that ends without
    // reading it has closed the pipe; its output then tells the test.
    if (!options.input.empty() && write(in[1], options.input.data(), options.input.size()) < 0 &&
        errno != EPIPE)
        ADD_FAILURE() << "cannot feed the tool's input";
    close(in[1]);
    tool_result result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) {
            result.output.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    char flag;
    ssize_t got;
    while ((got = read(failed[0], &flag, 1)) < 0 && errno == EINTR) {
    }
    result.started = got == 0;
    close(failed[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

bool can_run_unprivileged() {
    static const bool can = [] {
        scratch_dir game;  // no game state file: the tool only prints its opening lines
        make_shared(game.path());
        const tool_result run = run_tool(game.path(), {.unprivileged = true});
        return run.started && run.exit_status == 0;
    }();
    return can;
}

}  // namespace fixture
