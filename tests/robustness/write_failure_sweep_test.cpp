// The tool under a file size limit at every 512-byte step of the stadium view
// file's full size and at every byte around each chunk boundary and the
// trailer. A limit below the full size must end in the failure report with
// the control record marked and no view file; a limit at or above it must
// give a sound file. No run may exit 0 leaving a damaged file.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game_outcome.h"
#include "parallel_runs.h"
#include "stadium_files/view_file_layout.h"
#include "tests/support/game_fixture.h"
#include "tests/support/tool_run.h"
#include "view_file_problem.h"

namespace {

using fixture::bytes;

const bytes CONTROL = {0x37, 0x21, 2, 3, 4, 5, 6, 7, 8};
const bytes CONTROL_MARKED = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// The smallest limit swept: below it the control record itself (9 bytes)
// could not be rewritten, which would say nothing about the tool.
constexpr uint64_t SMALLEST_LIMIT = 9;
constexpr uint64_t STEP = 512;
constexpr uint64_t AROUND = 8;  // bytes either side of each boundary

struct outcome {
    uint64_t limit = 0;
    fixture::tool_result run;
    bool file_left = false;
    bytes file;
    bytes control;
    std::vector<std::string> entries;  // of stadiums
};

outcome run_with_limit(uint64_t limit) {
    fixture::scratch_dir game;
    fixture::make_fault_game(game.path(), CONTROL);
    outcome o;
    o.limit = limit;
    o.run = fixture::run_tool(game.path(), {.file_size_limit = limit});
    o.file_left = fixture::file_exists(game / "stadiums/stadium.cpd");
    if (o.file_left) o.file = fixture::read_file(game / "stadiums/stadium.cpd");
    o.control = fixture::read_file(game / "control");
    o.entries = fixture::stadium_entries(game.path());
    return o;
}

TEST(write_failure_sweep, every_limit_gives_a_sound_file_or_the_failure_report) {
    const std::vector<bytes>& views = fixture::fault_views();

    const outcome full = run_with_limit(0);
    ASSERT_EQ(full.run.exit_status, 0);
    ASSERT_TRUE(full.file_left);
    ASSERT_EQ(fixture::view_file_problem(full.file, views), "");
    const uint64_t full_size = full.file.size();

    std::set<uint64_t> limits;
    limits.insert(SMALLEST_LIMIT);
    for (uint64_t l = STEP; l < full_size + STEP; l += STEP) limits.insert(l);
    std::vector<uint64_t> boundaries;  // end of each chunk (the last is the trailer's start), end of file
    view_chunk chunks[VIEW_COUNT];
    read_trailer(full.file.data(), full_size, chunks);
    for (const view_chunk& c : chunks) boundaries.push_back(uint64_t{c.offset} + c.packed_size);
    boundaries.push_back(full_size);
    for (uint64_t b : boundaries)
        for (uint64_t l = b - AROUND; l <= b + AROUND; ++l) limits.insert(l);

    const std::vector<uint64_t> sweep(limits.begin(), limits.end());
    std::vector<outcome> outcomes(sweep.size());
    fixture::run_parallel(sweep.size(), [&](std::size_t i) { outcomes[i] = run_with_limit(sweep[i]); });

    unsigned succeeded = 0, reported = 0;
    for (const outcome& o : outcomes) {
        SCOPED_TRACE("file size limit " + std::to_string(o.limit) + " of " + std::to_string(full_size));
        ASSERT_TRUE(o.run.started);
        ASSERT_EQ(o.run.signal, 0);
        if (o.run.exit_status == 0) {
            ++succeeded;
            ASSERT_TRUE(o.file_left);
            EXPECT_EQ(fixture::view_file_problem(o.file, views), "");
            EXPECT_EQ(o.control, CONTROL);
            EXPECT_EQ(o.run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS);
        } else {
            ++reported;
            EXPECT_EQ(o.run.exit_status, 1);
            EXPECT_FALSE(o.file_left);
            EXPECT_EQ(o.control, CONTROL_MARKED);
            EXPECT_EQ(o.run.output, fixture::OPENING_TEXT + fixture::SEVEN_DOTS + fixture::DISK_SPACE_REPORT);
        }
        // Nothing but the game's own files, the temporary file neither.
        const std::vector<std::string> left = o.file_left
                                                  ? std::vector<std::string>{"stadium.cpd", "wood.sdm"}
                                                  : std::vector<std::string>{"wood.sdm"};
        EXPECT_EQ(o.entries, left);
        // Only a limit that holds the whole file may succeed.
        EXPECT_EQ(o.run.exit_status == 0, o.limit >= full_size);
    }
    std::printf("swept %zu limits over a %llu-byte view file: %u sound files, %u failure reports\n",
                sweep.size(), static_cast<unsigned long long>(full_size), succeeded, reported);
}

}  // namespace
