// The kit running out of memory at every allocation of a command in turn
// (see allocation_failure_test.cpp): each run ends with its output written,
// or with a message of memory and exit status 1, and no temporary file;
// never with an abort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parallel_runs.h"
#include "plain_tool.h"
#include "tests/support/files.h"
#include "tests/support/game_fixture.h"
#include "tests/support/tool_run.h"

namespace {

struct command_case {
    const char* name;
    std::vector<std::string> arguments;  // run in a directory holding in.sdm (a master file) and in
    const char* output;
};

fixture::tool_result run_kit(const fixture::scratch_dir& dir, const command_case& c, unsigned fail_at,
                             bool report = false) {
    fixture::tool_options options{.timeout_seconds = 60, .program = fixture::PLAIN_KIT};
    options.environment = {{"LD_PRELOAD", fixture::ALLOC_FAILURE_SHIM},
                           {"ALLOC_FAIL_AT", std::to_string(fail_at)}};
    if (report) options.environment.emplace_back("ALLOC_REPORT", "1");
    options.arguments = c.arguments;
    return fixture::run_tool(dir.path(), options);
}

TEST(kit_allocation_failure, every_allocation_failing_in_turn_ends_with_the_output_or_out_of_memory) {
    if (!fixture::PLAIN_KIT || !fixture::ALLOC_FAILURE_SHIM)
        GTEST_SKIP() << "skipped: no build of the kit without sanitizers to preload an allocator into";
    const command_case cases[] = {
        {"compress", {"compress", "in", "out"}, "out"},
        {"unpack", {"unpack", "in.sdm", "out.png"}, "out.png"},
    };
    for (const command_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto set_up = [](const fixture::scratch_dir& dir) {
            fixture::write_file(dir / "in", fixture::synthetic_panorama(60));
            fixture::write_file(dir / "in.sdm", fixture::master_file(fixture::synthetic_panorama(480)));
        };
        fixture::scratch_dir counting;
        set_up(counting);
        const fixture::tool_result counted = run_kit(counting, c, 0, true);
        ASSERT_EQ(counted.exit_status, 0) << counted.errors;
        const auto at = counted.errors.find("allocations: ");
        ASSERT_NE(at, std::string::npos) << counted.errors;
        const unsigned allocations = static_cast<unsigned>(std::stoul(counted.errors.substr(at + 13)));

        std::vector<fixture::tool_result> runs(allocations);
        std::vector<std::vector<std::string>> entries(allocations);
        fixture::run_parallel(allocations, [&](std::size_t i) {
            fixture::scratch_dir dir;
            set_up(dir);
            runs[i] = run_kit(dir, c, static_cast<unsigned>(i) + 1);
            entries[i] = fixture::entry_names(dir.path());
        });
        const std::vector<std::string> before = {"in", "in.sdm"};
        std::vector<std::string> after = before;
        after.push_back(c.output);
        for (unsigned i = 0; i < allocations; ++i) {
            SCOPED_TRACE("allocation " + std::to_string(i + 1) + " of " + std::to_string(allocations) +
                         " fails; standard error: " + runs[i].errors);
            EXPECT_EQ(runs[i].signal, 0);
            if (runs[i].exit_status == 0) {
                EXPECT_EQ(entries[i], after);
            } else {
                // Ours, or libpng's ("Out of memory", "insufficient memory").
                EXPECT_EQ(runs[i].exit_status, 1);
                EXPECT_NE(runs[i].errors.find(" memory"), std::string::npos);
                // A memory failure after the output is complete (in the
                // closing message) leaves it; never a temporary file.
                EXPECT_TRUE(entries[i] == before || entries[i] == after)
                    << ::testing::PrintToString(entries[i]);
            }
        }
    }
}

}  // namespace
