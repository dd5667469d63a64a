// Running out of memory at every allocation of a run in turn, through a
// small preloaded library that fails the Nth and no other. Every run must
// end either with a sound file, or with "Not enough memory" and the game's
// files as they were; never with a broken view file, never hanging. Needs
// the plain build of the tool (AddressSanitizer refuses a preloaded
// allocator); skips itself without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_outcome.h"
#include "parallel_runs.h"
#include "plain_tool.h"
#include "tests/support/game_fixture.h"
#include "view_file_problem.h"

namespace {

using fixture::bytes;

const bytes CONTROL = {0x37, 0x21, 2, 3, 4, 5, 6, 7, 8};
const bytes OLD_VIEW_FILE = {'o', 'l', 'd'};

using fixture::PLAIN_TOOL;
const char* const ALLOC_SHIM = fixture::ALLOC_FAILURE_SHIM;

struct outcome {
    unsigned fail_at = 0;
    fixture::tool_result run;
    bool view_file_left = false;
    bytes view_file;
    bytes control;
    std::vector<std::string> entries;
};

outcome run_failing(unsigned fail_at, bool report = false) {
    fixture::scratch_dir game;
    fixture::make_fault_game(game.path(), CONTROL);
    fixture::write_file(game / "stadiums/stadium.cpd", OLD_VIEW_FILE);
    fixture::tool_options options{.timeout_seconds = 60, .program = PLAIN_TOOL};
    options.environment = {{"LD_PRELOAD", ALLOC_SHIM}, {"ALLOC_FAIL_AT", std::to_string(fail_at)}};
    if (report) options.environment.emplace_back("ALLOC_REPORT", "1");
    outcome o;
    o.fail_at = fail_at;
    o.run = fixture::run_tool(game.path(), options);
    o.view_file_left = fixture::file_exists(game / "stadiums/stadium.cpd");
    if (o.view_file_left) o.view_file = fixture::read_file(game / "stadiums/stadium.cpd");
    o.control = fixture::read_file_or_empty(game / "control");
    o.entries = fixture::stadium_entries(game.path());
    return o;
}

TEST(allocation_failure, every_allocation_failing_in_turn_leaves_a_sound_file_or_the_old_one) {
    if (!PLAIN_TOOL || !ALLOC_SHIM)
        GTEST_SKIP() << "skipped: no build of the tool without sanitizers to preload an allocator into";

    // How many allocations a run makes: none fails at 0.
    const outcome counted = run_failing(0, true);
    ASSERT_EQ(counted.run.exit_status, 0) << counted.run.errors;
    const auto at = counted.run.errors.find("allocations: ");
    ASSERT_NE(at, std::string::npos) << counted.run.errors;
    const unsigned allocations = static_cast<unsigned>(std::stoul(counted.run.errors.substr(at + 13)));

    std::vector<outcome> outcomes(allocations);
    fixture::run_parallel(allocations,
                          [&](std::size_t i) { outcomes[i] = run_failing(static_cast<unsigned>(i) + 1); });

    unsigned sound = 0, refused = 0;
    for (const outcome& o : outcomes) {
        SCOPED_TRACE("allocation " + std::to_string(o.fail_at) + " of " + std::to_string(allocations) +
                     " fails; standard error: " + o.run.errors);
        ASSERT_TRUE(o.run.started);
        EXPECT_EQ(o.run.signal, 0) << "14 (SIGALRM) is the timeout";
        EXPECT_EQ(o.control, CONTROL);
        if (o.run.exit_status == 0) {
            ++sound;
            ASSERT_TRUE(o.view_file_left);
            EXPECT_EQ(fixture::view_file_problem(o.view_file, fixture::fault_views()), "");
            EXPECT_EQ(o.entries, (std::vector<std::string>{"stadium.cpd", "wood.sdm"}));
        } else {
            ++refused;
            EXPECT_EQ(o.run.exit_status, 1);
            EXPECT_NE(o.run.errors.find("Not enough memory"), std::string::npos);
            EXPECT_EQ(o.view_file, OLD_VIEW_FILE);
            EXPECT_EQ(o.entries, (std::vector<std::string>{"stadium.cpd", "wood.sdm"}));
        }
    }
    std::printf("%u allocations failed in turn: %u sound files, %u runs ended for lack of memory\n",
                allocations, sound, refused);
}

}  // namespace
