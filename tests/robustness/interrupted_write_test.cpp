// The tool ended part way through writing the view file: by a signal it
// catches (the temporary file goes with it), by SIGKILL or by a sudden exit
// as a crash would (the temporary file may stay, and the next run replaces
// it). Either way the game then finds no view file or a sound one. A small
// preloaded library holds the tool at a chosen write so that the end comes
// at a known point; it needs the plain build of the tool, and the test skips
// itself without one.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "game_outcome.h"
#include "plain_tool.h"
#include "tests/support/game_fixture.h"
#include "view_file_problem.h"

namespace {

using fixture::bytes;
namespace fs = std::filesystem;

const bytes CONTROL = {0x37, 0x21, 2, 3, 4, 5, 6, 7, 8};
// The steps the library counts, in the order the tool takes them: a write
// for each of the seven views and one for the trailer, the sync of the file,
// the rename, the sync of the directory. The writes of views 2 to 7 are
// alike; the first view, the fourth and the trailer stand for them.
constexpr unsigned STEPS[] = {1, 4, 8, 9, 10, 11};
constexpr int EXIT_AS_IF_CRASHED = 99;

using fixture::PLAIN_TOOL;
const char* const HOLD_SHIM = fixture::WRITE_HOLD_SHIM;

fixture::tool_options held_at(unsigned step, bool exit_there = false) {
    fixture::tool_options options{.program = PLAIN_TOOL};
    options.environment = {{"LD_PRELOAD", HOLD_SHIM}, {"HOLD_AT", std::to_string(step)}};
    if (exit_there) options.environment.emplace_back("HOLD_EXIT", std::to_string(EXIT_AS_IF_CRASHED));
    return options;
}

// A game with an old view file (blank views, made once) that the run replaces.
void make_game(const fixture::scratch_dir& game) {
    static const bytes old_view_file = [] {
        fixture::scratch_dir blank;
        fixture::make_fault_game(blank.path(), CONTROL);
        fs::remove(blank / "stadiums/wood.sdm");
        EXPECT_EQ(fixture::run_tool(blank.path(), {.program = PLAIN_TOOL}).exit_status, 0);
        return fixture::read_file(blank / "stadiums/stadium.cpd");
    }();
    fixture::make_fault_game(game.path(), CONTROL);
    fixture::write_file(game / "stadiums/stadium.cpd", old_view_file);
}

// No view file, or one holding the views of this run.
std::string view_file_state(const fixture::scratch_dir& game) {
    if (!fixture::file_exists(game / "stadiums/stadium.cpd")) return "";
    return fixture::view_file_problem(fixture::read_file(game / "stadiums/stadium.cpd"),
                                      fixture::fault_views());
}

#define SKIP_WITHOUT_PLAIN_TOOL()  \
    if (!PLAIN_TOOL || !HOLD_SHIM) \
    GTEST_SKIP() << "skipped: no build of the tool without sanitizers to preload into"

TEST(interrupted_write, the_game_finds_no_view_file_or_a_sound_one) {
    SKIP_WITHOUT_PLAIN_TOOL();
    const struct {
        const char* what;
        int signal;  // 0: the tool ends itself at the step
        bool caught;
    } endings[] = {
        {"SIGTERM", SIGTERM, true},  {"SIGINT", SIGINT, true}, {"SIGHUP", SIGHUP, true},
        {"SIGKILL", SIGKILL, false}, {"a crash", 0, false},
    };
    for (const unsigned step : STEPS)
        for (const auto& e : endings) {
            SCOPED_TRACE(std::string(e.what) + " at step " + std::to_string(step));
            fixture::scratch_dir game;
            make_game(game);
            fixture::running_tool tool = fixture::start_tool(game.path(), held_at(step, e.signal == 0));
            if (e.signal != 0) {
                ASSERT_TRUE(fixture::wait_until_stopped(tool)) << "the tool was not held";
                kill(tool.pid, e.signal);
                kill(tool.pid, SIGCONT);
            }
            const auto run = fixture::finish_tool(tool);
            if (e.signal != 0) {
                EXPECT_EQ(run.signal, e.signal);
            } else {
                EXPECT_EQ(run.exit_status, EXIT_AS_IF_CRASHED);
            }
            EXPECT_EQ(view_file_state(game), "");
            EXPECT_EQ(fixture::read_file(game / "control"), CONTROL);
            // A caught signal takes the temporary file with it.
            if (e.caught) {
                auto expected = std::vector<std::string>{"wood.sdm"};
                if (fixture::file_exists(game / "stadiums/stadium.cpd"))
                    expected.insert(expected.begin(), "stadium.cpd");
                EXPECT_EQ(fixture::stadium_entries(game.path()), expected);
                continue;
            }
            // What a killed run leaves, the next run puts right.
            const auto next = fixture::run_tool(game.path(), {.program = PLAIN_TOOL});
            EXPECT_EQ(
                fixture::outcome_problem(game.path(), next, fixture::fault_views(), CONTROL, {"wood.sdm"}),
                "");
            EXPECT_EQ(next.exit_status, 0);
        }
}

// Written in place (a read-only stadiums directory, a writable old file),
// the view file is not all or nothing: the control record is marked before
// the first write and put back only once the file is whole on the disk, so
// a run killed in between leaves the game told. Run unprivileged, so that
// the directory's bits bite, with the tool and the library copied into the
// game directory, where that user reaches them.
TEST(interrupted_write, a_run_killed_while_writing_in_place_leaves_the_record_marked) {
    SKIP_WITHOUT_PLAIN_TOOL();
    if (!fixture::can_run_unprivileged()) GTEST_SKIP() << "skipped: the tool cannot be run unprivileged here";
    // After the record's mark and its sync: the first view's write, the
    // fourth's, the trailer's and the file's sync.
    for (const unsigned step : {3u, 6u, 10u, 11u}) {
        SCOPED_TRACE("SIGKILL at step " + std::to_string(step));
        fixture::scratch_dir game;
        make_game(game);
        fs::copy_file(HOLD_SHIM, game / "write_hold.so");
        fixture::make_shared(game.path());
        fs::permissions(game / "stadiums", fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
        fixture::tool_options options = held_at(step);
        options.unprivileged = true;
        options.environment[0].second = (game / "write_hold.so").string();
        fixture::running_tool tool = fixture::start_tool(game.path(), options);
        ASSERT_TRUE(fixture::wait_until_stopped(tool)) << "the tool was not held";
        kill(tool.pid, SIGKILL);
        kill(tool.pid, SIGCONT);
        const auto run = fixture::finish_tool(tool);
        EXPECT_EQ(run.signal, SIGKILL);
        EXPECT_EQ(fixture::read_file(game / "control"), fixture::marked_control(CONTROL));
        EXPECT_EQ(fixture::stadium_entries(game.path()),
                  (std::vector<std::string>{"stadium.cpd", "wood.sdm"}));
    }
}

// Two runs at once, the second dying just after it began its file: the
// first must not end with a file the second emptied under it. The stadiums
// directory is held by the first run until its file is in place, so the
// second waits its turn.
TEST(interrupted_write, a_second_run_at_the_same_time_cannot_spoil_the_first) {
    SKIP_WITHOUT_PLAIN_TOOL();
    fixture::scratch_dir game;
    make_game(game);
    fixture::running_tool first = fixture::start_tool(game.path(), held_at(4));
    ASSERT_TRUE(fixture::wait_until_stopped(first)) << "the first run was not held";
    fixture::running_tool second = fixture::start_tool(game.path(), held_at(1, true));
    // The second run ends at once where nothing stops it; waiting for the
    // first, it does not.
    for (int i = 0; i < 50 && !fixture::has_ended(second); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(first.pid, SIGCONT);
    const auto first_run = fixture::finish_tool(first);
    const auto second_run = fixture::finish_tool(second);
    EXPECT_EQ(first_run.exit_status, 0);
    EXPECT_EQ(second_run.exit_status, EXIT_AS_IF_CRASHED);
    EXPECT_EQ(view_file_state(game), "");
    const auto next = fixture::run_tool(game.path(), {.program = PLAIN_TOOL});
    EXPECT_EQ(fixture::outcome_problem(game.path(), next, fixture::fault_views(), CONTROL, {"wood.sdm"}), "");
}

}  // namespace
