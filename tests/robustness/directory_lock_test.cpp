// The stadiums directory's lock, held by another: the tool waits its turn,
// but not for ever. Any user who may read the directory may hold the lock,
// and a run that was stopped holds it too; the game that started the tool
// would hang with it. After the bound the run fails: the record marked, the
// view file (the other run's) left alone, a line saying why, exit 1. The
// test build's bound is short (LOCK_WAIT_MS, a compile-time definition), so
// these runs end soon; one test checks that a run waits at least that long.
// The run's timeout only turns a hang into a failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "game_outcome.h"
#include "plain_tool.h"
#include "platform/output_file.h"
#include "tests/support/game_fixture.h"
#include "view_file_problem.h"

namespace {

using fixture::bytes;
namespace fs = std::filesystem;

const bytes CONTROL = {0x37, 0x21, 2, 3, 4, 5, 6, 7, 8};
const bytes OLD_VIEW_FILE = {'o', 'l', 'd'};
// Far past the bound: reached only by a run that waits for ever.
constexpr unsigned TIMEOUT_SECONDS = 10 * DIRECTORY_LOCK_WAIT_MS / 1000 + 30;

// Another process that holds the lock of `directory` from its construction
// until let_go(), or for `hold` after it took the lock.
class lock_holder {
  public:
    explicit lock_holder(const fs::path& directory,
                         std::chrono::milliseconds hold = std::chrono::milliseconds::max()) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
            char held = fd >= 0 && flock(fd, LOCK_EX) == 0;
            if (write(ready[1], &held, 1) != 1) _exit(1);
            if (hold == std::chrono::milliseconds::max()) {
                char byte;
                while (read(release[0], &byte, 1) < 0 && errno == EINTR) {
                }
            } else {
                usleep(static_cast<useconds_t>(hold.count() * 1000));
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        char held = 0;
        while (read(ready[0], &held, 1) < 0 && errno == EINTR) {
        }
        close(ready[0]);
        held_ = held == 1;
        release_ = release[1];
    }
    lock_holder(const lock_holder&) = delete;
    lock_holder& operator=(const lock_holder&) = delete;
    ~lock_holder() { let_go(); }

    bool held() const { return held_; }
    void let_go() {
        if (pid_ <= 0) return;
        close(release_);
        int status;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

void make_game(const fixture::scratch_dir& game) {
    fixture::make_fault_game(game.path(), CONTROL);
    fixture::write_file(game / "stadiums/stadium.cpd", OLD_VIEW_FILE);
}

// The failure outcome of a run that could not have the directory: nothing
// in "stadiums" touched, the record marked, the line, exit 1.
void expect_held_outcome(const fixture::tool_result& run) {
    EXPECT_EQ(run.signal, 0) << "SIGALRM (14) is the timeout: the tool waited for ever";
    EXPECT_EQ(run.exit_status, 1) << run.errors;
    EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::DIRECTORY_HELD_REPORT);
}

TEST(directory_lock, a_lock_another_process_holds_ends_the_run_as_a_failure) {
    fixture::scratch_dir game;
    make_game(game);
    lock_holder other(game / "stadiums");
    ASSERT_TRUE(other.held());
    const auto started = std::chrono::steady_clock::now();
    const auto run = fixture::run_tool(game.path(), {.timeout_seconds = TIMEOUT_SECONDS});
    // Not a speed goal: a bound cut short gives up on a run that was only slow.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(LOCK_WAIT_MS));
    expect_held_outcome(run);
    EXPECT_EQ(fixture::read_file(game / "stadiums/stadium.cpd"), OLD_VIEW_FILE);
    EXPECT_EQ(fixture::stadium_entries(game.path()), (std::vector<std::string>{"stadium.cpd", "wood.sdm"}));
    EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control(CONTROL));
}

// A run stopped while it writes holds the lock as long as it is stopped.
// The run after it fails without touching the file the stopped one is
// writing; let go, the stopped one puts its file in place.
TEST(directory_lock, a_stopped_run_holding_the_lock_ends_the_next_run_as_a_failure) {
    if (!fixture::PLAIN_TOOL || !fixture::WRITE_HOLD_SHIM)
        GTEST_SKIP() << "skipped: no build of the tool without sanitizers to preload into";
    fixture::scratch_dir game;
    make_game(game);
    fixture::tool_options held{.program = fixture::PLAIN_TOOL};
    // Stopped (SIGSTOP) before its first view's write: its mark is made and
    // the old file removed.
    held.environment = {{"LD_PRELOAD", fixture::WRITE_HOLD_SHIM}, {"HOLD_AT", "3"}};
    fixture::running_tool first = fixture::start_tool(game.path(), held);
    ASSERT_TRUE(fixture::wait_until_stopped(first)) << "the first run was not held";
    const auto entries = fixture::stadium_entries(game.path());
    const bytes begun = fixture::read_file(game / "stadiums/stadium.new");

    const auto second = fixture::run_tool(game.path(), {.timeout_seconds = TIMEOUT_SECONDS});
    expect_held_outcome(second);
    EXPECT_EQ(fixture::stadium_entries(game.path()), entries);
    EXPECT_EQ(fixture::read_file(game / "stadiums/stadium.new"), begun);
    EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control(CONTROL));

    kill(first.pid, SIGCONT);
    const auto first_run = fixture::finish_tool(first);
    EXPECT_EQ(first_run.exit_status, 0);
    EXPECT_EQ(
        fixture::view_file_problem(fixture::read_file(game / "stadiums/stadium.cpd"), fixture::fault_views()),
        "");
    // Its file whole in place, the first run puts back the record it found.
    EXPECT_EQ(fixture::read_file(game / "control"), CONTROL);
}

// The wait of a build that is not the test build: far longer than a run's
// writes take, short enough for the game that waits on the tool.
TEST(directory_lock, the_tool_waits_five_seconds_for_a_held_lock) {
    EXPECT_EQ(DIRECTORY_LOCK_WAIT_MS, 5000u);
    EXPECT_LE(LOCK_WAIT_MS, DIRECTORY_LOCK_WAIT_MS);
}

// A lock let go within the bound: the run waits its turn, then prepares the
// stadium as ever.
TEST(directory_lock, a_lock_let_go_in_time_is_waited_for) {
    fixture::scratch_dir game;
    make_game(game);
    lock_holder other(game / "stadiums", std::chrono::milliseconds(300));
    ASSERT_TRUE(other.held());
    const auto run = fixture::run_tool(game.path(), {.timeout_seconds = TIMEOUT_SECONDS});
    EXPECT_EQ(fixture::outcome_problem(game.path(), run, fixture::fault_views(), CONTROL, {"wood.sdm"}), "");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS);
}

// And a lock nobody holds is had at once.
TEST(directory_lock, a_free_lock_prepares_the_stadium) {
    fixture::scratch_dir game;
    make_game(game);
    const auto run = fixture::run_tool(game.path(), {.timeout_seconds = TIMEOUT_SECONDS});
    EXPECT_EQ(fixture::outcome_problem(game.path(), run, fixture::fault_views(), CONTROL, {"wood.sdm"}), "");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS);
}

}  // namespace
