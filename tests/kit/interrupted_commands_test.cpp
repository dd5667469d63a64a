// A command stopped half way, by the user (Ctrl+C, a hang-up, a kill) or by
// a file size limit, leaves no temporary file beside its output and the
// output as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kit_test_support.h"

namespace kit_test {
namespace {

// Whether a name in the directory is a temporary output.
bool has_temporary(const fs::path& directory) {
    for (const std::string& name : fixture::entry_names(directory))
        if (name.find(".partial-") != std::string::npos) return true;
    return false;
}

TEST(interrupted_commands, an_ending_signal_removes_the_temporary_output) {
    struct signal_case {
        const char* name;
        int signal_number;
        bool output_exists;
    };
    const signal_case cases[] = {
        {"Ctrl+C", SIGINT, false},
        {"a kill", SIGTERM, false},
        {"a hang-up", SIGHUP, true},
        {"Ctrl+\\", SIGQUIT, true},
    };
    const std::vector<uint8_t> old_output = {1, 2, 3};
    for (const signal_case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        const fs::path output = dir / "out";
        if (c.output_exists) write_file(output, old_output);
        // Input from a pipe held open, so that the command is still at work
        // when the signal comes.
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(input[0], STDIN_FILENO);
            close(input[0]);
            close(input[1]);
            execl(kit_program(), kit_program(), "compress", "-f", "-", output.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(input[0]);
        const std::vector<uint8_t> data = sample_bytes(200000, 7);
        ASSERT_EQ(write(input[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
        for (int tries = 0; tries < 1000 && !has_temporary(dir.path()); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(has_temporary(dir.path())) << "the command made no temporary output";
        kill(pid, c.signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(input[1]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signal_number);
        EXPECT_FALSE(has_temporary(dir.path()));
        EXPECT_EQ(read_file_or_empty(output), c.output_exists ? old_output : std::vector<uint8_t>{});
    }
}

TEST(interrupted_commands, a_file_size_limit_is_a_failed_write_that_leaves_no_temporary_output) {
    scratch_dir dir;
    write_file(dir / "in", sample_bytes(400000, 8));
    // 100 blocks of 1024 bytes: the stream outgrows it.
    run_result r = run_shell("ulimit -f 100 && " + quote(kit_program()) + " compress in out", dir.path());
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("out: cannot write: file too large"), std::string::npos) << r.err;
    EXPECT_FALSE(fixture::file_exists(dir / "out"));
    EXPECT_FALSE(has_temporary(dir.path()));
}

}  // namespace
}  // namespace kit_test
