#include "tests/support/tool_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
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

running_tool start_tool(const fs::path& directory, const tool_options& options) {
    const bool drop = options.unprivileged && geteuid() == 0;
    // The unprivileged user may not reach the build tree; a copy of the tool
    // inside the game directory (where the game keeps it too) is run instead,
    // by a path relative to the directory the child has already entered.
    std::string program = options.program.empty() ? STADIUM_PREP_PATH : options.program;
    if (drop) {
        fs::copy_file(program, directory / "stadium-prep", fs::copy_options::overwrite_existing);
        fs::permissions(directory / "stadium-prep", fs::perms::all);
        program = "./stadium-prep";
    }
    // in, out, err: the tool's standard streams. failed: closed unread when
    // the exec works, one byte when the child could not get that far.
    // Close-on-exec, so that runs on other threads do not hold these open.
    int in[2], out[2], err[2], failed[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
        pipe2(failed, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    if (options.output_closed) {
        close(out[0]);
        out[0] = -1;
    }
    // Writing to a tool that has already ended must not kill the test program.
    signal(SIGPIPE, SIG_IGN);
    // Built before the fork: the child may only make async-signal-safe calls.
    std::vector<std::string> environment_text;
    for (char** e = environ; *e; ++e) environment_text.emplace_back(*e);
    for (const auto& [name, value] : options.environment) environment_text.push_back(name + "=" + value);
    std::vector<char*> child_environment;
    for (auto& e : environment_text) child_environment.push_back(e.data());
    child_environment.push_back(nullptr);
    std::vector<std::string> argument_text = {fs::path(program).filename().string()};
    argument_text.insert(argument_text.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> child_arguments;
    for (auto& a : argument_text) child_arguments.push_back(a.data());
    child_arguments.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        const char no = 1;
#ifdef CLOSE_RANGE_CLOEXEC
        // Only the three standard streams reach the tool, whatever the test
        // program holds open: a limit on open files then means what it says.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
        if (dup2(in[0], STDIN_FILENO) >= 0 && dup2(out[1], STDOUT_FILENO) >= 0 &&
            dup2(err[1], STDERR_FILENO) >= 0 && chdir(directory.c_str()) == 0) {
            // The dispositions the tool would get from a shell: what it does
            // about a file size limit or a closed pipe is its own to handle.
            signal(SIGXFSZ, SIG_DFL);
            signal(SIGPIPE, SIG_DFL);
            rlimit size{options.file_size_limit, options.file_size_limit};
            rlimit files{options.open_files_limit, options.open_files_limit};
            if ((!options.file_size_limit || setrlimit(RLIMIT_FSIZE, &size) == 0) &&
                (!options.open_files_limit || setrlimit(RLIMIT_NOFILE, &files) == 0) &&
                (!drop || (setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0))) {
                alarm(options.timeout_seconds);
                execve(program.c_str(), child_arguments.data(), child_environment.data());
            }
        }
        if (write(failed[1], &no, 1) != 1) _exit(126);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    close(failed[1]);
    // The input is small enough for the pipe buffer, so writing it first
    // cannot block against the child's output. A tool that ends without
    // reading it has closed the pipe; its output then tells the test.
    if (!options.input.empty() && write(in[1], options.input.data(), options.input.size()) < 0 &&
        errno != EPIPE)
        ADD_FAILURE() << "cannot feed the tool's input";
    close(in[1]);
    return {pid, out[0], err[0], failed[0]};
}

bool wait_until_stopped(const running_tool& tool) {
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(tool.pid), &info, WSTOPPED | WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    if (info.si_code != CLD_STOPPED) return false;
    // Consume the stop, so that a later wait sees the end.
    int status;
    waitpid(tool.pid, &status, WUNTRACED);
    return true;
}

bool has_ended(const running_tool& tool) {
    siginfo_t info{};
    info.si_pid = 0;
    return waitid(P_PID, static_cast<id_t>(tool.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == tool.pid;
}

tool_result finish_tool(running_tool& tool) {
    tool_result result;
    // Both streams at once: a tool blocked on a full standard error would
    // otherwise never close its standard output.
    pollfd streams[2] = {{tool.output, POLLIN, 0}, {tool.errors, POLLIN, 0}};
    std::string* texts[2] = {&result.output, &result.errors};
    for (;;) {
        if (poll(streams, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bool open = false;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0) continue;
            if (streams[i].revents) {
                char buffer[4096];
                const ssize_t n = read(streams[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    texts[i]->append(buffer, static_cast<std::size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    close(streams[i].fd);
                    streams[i].fd = -1;
                }
            }
            if (streams[i].fd >= 0) open = true;
        }
        if (!open) break;
    }
    char flag;
    ssize_t got;
    while ((got = read(tool.failed, &flag, 1)) < 0 && errno == EINTR) {
    }
    result.started = got == 0;
    close(tool.failed);
    int status = 0;
    while (waitpid(tool.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    tool = {};
    return result;
}

tool_result run_tool(const fs::path& directory, const tool_options& options) {
    running_tool tool = start_tool(directory, options);
    return finish_tool(tool);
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
