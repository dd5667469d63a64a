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
    // The name the command adds to its directory when it succeeds; the test looks for this entry,
    // not at what the file holds.
    const char* output;
};

// Allocations are numbered from 1, so a `fail_at` of 0 lets the run go through undisturbed. With
// `report` the library's figures can be read back from the run's standard error.
fixture::tool_result run_kit(const fixture::scratch_dir& dir, const command_case& c, unsigned fail_at,
                             bool report = false) {
    fixture::tool_options options{.timeout_seconds = 60, .program = fixture::PLAIN_KIT};
    options.environment = {{"LD_PRELOAD", fixture::ALLOC_FAILURE_SHIM},
                           {"ALLOC_FAIL_AT", std::to_string(fail_at)}};
    if (report) options.environment.emplace_back("ALLOC_REPORT", "1");
    options.arguments = c.arguments;
    return fixture::run_tool(dir.path(), options);
}

// A first run without a failure counts the command's allocations; then the command runs once for
// each, with that one failing. The count holds for the later runs because they get the same
// arguments and the same input files.
TEST(kit_allocation_failure, every_allocation_failing_in_turn_ends_with_the_output_or_out_of_memory) {
    if (!fixture::PLAIN_KIT || !fixture::ALLOC_FAILURE_SHIM)
        GTEST_SKIP() << "skipped: no build of the kit without sanitizers to preload an allocator into";
    const command_case cases[] = {
        {"compress", {"compress", "in", "out"}, "out"},
        {"unpack", {"unpack", "in.sdm", "out.png"}, "out.png"},
    };
    for (const command_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every run gets a fresh directory with both inputs, whichever of them the command reads,
        // so the entries before a run are the same for both commands.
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
        // 13 is the length of "allocations: "; the number is read from there up to the first
        // character that is not a digit.
        const unsigned allocations = static_cast<unsigned>(std::stoul(counted.errors.substr(at + 13)));

        // Sized before the parallel runs start: each run writes only the slot of its own index, so
        // no lock is needed and nothing moves. The results are checked afterwards, in order, so
        // that each failure is reported under its allocation's number.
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
        // Both output names sort after "in.sdm", so appending keeps the list in the order of the
        // directory's entries.
        after.push_back(c.output);
        for (unsigned i = 0; i < allocations; ++i) {
            SCOPED_TRACE("allocation " + std::to_string(i + 1) + " of " + std::to_string(allocations) +
                         " fails; standard error: " + runs[i].errors);
            // An abort would show here as a signal, before the exit status is looked at.
            EXPECT_EQ(runs[i].signal, 0);
            if (runs[i].exit_status == 0) {
                // A run may also succeed despite the failed allocation, but then the output must
                // be there.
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

// A PNG chunk: length, type, data and CRC, all big-endian.
void append_chunk(std::string& png, const char type[4], const std::string& data, uint32_t claimed_length) {
    // The length written is the claimed one, which need not match the data; the CRC covers only
    // the type and the data, so it stays correct for the bytes that are really there.
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(claimed_length >> shift & 0xff);
    const std::string typed = std::string(type, 4) + data;
    uint32_t crc = 0xffffffff;
    for (const char c : typed) {
        crc ^= static_cast<uint8_t>(c);
        // One bit of the reflected CRC-32: 0 - (crc & 1) is all ones when the low bit is set and
        // zero otherwise, so the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xedb88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    png += typed;
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(crc >> shift & 0xff);
}

TEST(kit_allocation_failure, a_chunk_longer_than_its_file_takes_no_memory_for_it) {
    if (!fixture::PLAIN_KIT || !fixture::ALLOC_FAILURE_SHIM)
        GTEST_SKIP() << "skipped: no build of the kit without sanitizers to preload an allocator into";
    // A panorama header, then a text chunk that claims 1.8 GB and holds 40
    // bytes: libpng takes a chunk's memory as soon as it has its length.
    std::string png = "\x89PNG\r\n\x1a\n";
    // Built from a list of characters, because a string literal would end at its first zero byte.
    // 0x0460 is 1120 and 0x01b8 is 440; then come 8 bits a pixel and colour type 3, a palette
    // picture.
    const std::string header = {0, 0, 4, 0x60, 0, 0, 1, static_cast<char>(0xb8),
                                8, 3, 0, 0,    0};  // 1120 x 440
    append_chunk(png, "IHDR", header, static_cast<uint32_t>(header.size()));
    // The data is 7 + 1 + 32 = 40 bytes, the zero byte ending the keyword. The claim of 0x70000000
    // is 1,879,048,192 bytes, still under the 2^31 - 1 that PNG allows, so the length is not
    // refused for its format alone.
    append_chunk(png, "tEXt", "Comment" + std::string(1, '\0') + std::string(32, 'x'), 0x70000000);
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"pack", {"pack", "in.png", "out.sdm"}},
        {"palette", {"palette", "in.png", "out.pal"}},
        {"preview", {"preview", "in.png", "views"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::scratch_dir dir;
        fixture::write_file(dir / "in.png", fixture::bytes(png.begin(), png.end()));
        fixture::tool_options options{.timeout_seconds = 60, .program = fixture::PLAIN_KIT};
        // No allocation is chosen to fail here; the library is loaded only to report the largest
        // request.
        options.environment = {{"LD_PRELOAD", fixture::ALLOC_FAILURE_SHIM}, {"ALLOC_REPORT", "1"}};
        options.arguments = c.arguments;
        const fixture::tool_result run = fixture::run_tool(dir.path(), options);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_NE(run.errors.find("in.png: file ends in the middle of the picture"), std::string::npos)
            << run.errors;
        const auto at = run.errors.find("largest allocation: ");
        ASSERT_NE(at, std::string::npos) << run.errors;
        // 20 is the length of "largest allocation: ". The bound is 1 MiB, far below the claimed
        // length, so a buffer taken for the whole chunk would fail the test.
        EXPECT_LT(std::stoull(run.errors.substr(at + 20)), 1u << 20) << run.errors;
        // No output, no views directory and no temporary file may be left beside the input.
        EXPECT_EQ(fixture::entry_names(dir.path()), std::vector<std::string>{"in.png"});
    }
}

}  // namespace
