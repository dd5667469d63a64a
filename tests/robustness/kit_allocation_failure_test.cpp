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

// A command that must succeed when no allocation fails. It adds a single directory entry,
// `output`, whose name sorts after the two inputs, so the test gets the expected listing by
// appending it to theirs.
struct command_case {
    const char* name;
    std::vector<std::string> arguments;  // run in a directory holding in.sdm (a master file) and in
    const char* output;
};

// Passes `fail_at` to the preloaded shim through the environment. The test gives 0 for the run
// that must succeed and is only counted, then 1, 2, 3 and so on to make that allocation fail.
fixture::tool_result run_kit(const fixture::scratch_dir& dir, const command_case& c, unsigned fail_at,
                             bool report = false) {
    fixture::tool_options options{.timeout_seconds = 60, .program = fixture::PLAIN_KIT};
    options.environment = {{"LD_PRELOAD", fixture::ALLOC_FAILURE_SHIM},
                           {"ALLOC_FAIL_AT", std::to_string(fail_at)}};
    if (report) options.environment.emplace_back("ALLOC_REPORT", "1");
    options.arguments = c.arguments;
    return fixture::run_tool(dir.path(), options);
}

// Works in two passes per command: an undisturbed run reports how many allocations the command
// makes, then there is one run per allocation with that one failing. The results are gathered
// first and checked afterwards in order.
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
        // The counting run gets a directory of its own, prepared by the same `set_up` as the
        // failing runs, so that its count applies to them.
        fixture::scratch_dir counting;
        set_up(counting);
        const fixture::tool_result counted = run_kit(counting, c, 0, true);
        ASSERT_EQ(counted.exit_status, 0) << counted.errors;
        const auto at = counted.errors.find("allocations: ");
        ASSERT_NE(at, std::string::npos) << counted.errors;
        // The label is 13 characters long, and std::stoul stops at the first character that is not
        // a digit, so whatever follows the number does no harm.
        const unsigned allocations = static_cast<unsigned>(std::stoul(counted.errors.substr(at + 13)));

        // Sized before the runs start: a run writes to the elements of its own index and nowhere
        // else, so runs at the same time need no lock and no vector moves under them.
        std::vector<fixture::tool_result> runs(allocations);
        std::vector<std::vector<std::string>> entries(allocations);
        fixture::run_parallel(allocations, [&](std::size_t i) {
            fixture::scratch_dir dir;
            set_up(dir);
            // Indices start at 0 and allocations at 1; without the + 1 the first run would be a
            // second counting run and the last allocation would go untested.
            runs[i] = run_kit(dir, c, static_cast<unsigned>(i) + 1);
            // The listing must be taken here, while the run's scratch directory is still in scope.
            entries[i] = fixture::entry_names(dir.path());
        });
        const std::vector<std::string> before = {"in", "in.sdm"};
        std::vector<std::string> after = before;
        after.push_back(c.output);
        for (unsigned i = 0; i < allocations; ++i) {
            SCOPED_TRACE("allocation " + std::to_string(i + 1) + " of " + std::to_string(allocations) +
                         " fails; standard error: " + runs[i].errors);
            // A kit ended by a signal, as by std::abort after an uncaught std::bad_alloc, fails
            // here whatever its exit status says.
            EXPECT_EQ(runs[i].signal, 0);
            if (runs[i].exit_status == 0) {
                // Exit status 0 is accepted although an allocation failed, since the kit may do
                // without it, but then the output has to be there.
                EXPECT_EQ(entries[i], after);
            } else {
                // Ours, or libpng's ("Out of memory", "insufficient memory").
                EXPECT_EQ(runs[i].exit_status, 1);
                // The leading space and the word are what the accepted messages have in common.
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
    // The length is written as claimed and not compared with `data`, so a caller can make a chunk
    // that promises more than it holds. 0x70000000 gives the bytes 70 00 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>(claimed_length >> shift & 0xff);
    // `type` need not end in a zero byte, as exactly four characters are taken. They are joined to
    // the data because a PNG CRC covers both, but not the length.
    const std::string typed = std::string(type, 4) + data;
    uint32_t crc = 0xffffffff;
    for (const char c : typed) {
        // The cast matters where char is signed: a byte such as 0xff would otherwise be extended
        // to 32 bits and flip the upper bits of the CRC.
        crc ^= static_cast<uint8_t>(c);
        // 0 - (crc & 1) is all ones when the low bit is set and zero when it is not, so the
        // polynomial is applied without a branch. An empty IEND chunk ends with the CRC ae 42 60
        // 82.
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
    // The braces build the string from single characters, so the zeros are kept; a literal would
    // end at the first one. 0x460 is 1120 and 0x1b8 is 440; then come depth 8 and colour type 3, a
    // palette picture.
    const std::string header = {0, 0, 4, 0x60, 0, 0, 1, static_cast<char>(0xb8),
                                8, 3, 0, 0,    0};  // 1120 x 440
    append_chunk(png, "IHDR", header, static_cast<uint32_t>(header.size()));
    // The claimed 0x70000000 is below the largest length PNG permits, 0x7fffffff, so the length is
    // not invalid in itself.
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
        // Without ALLOC_FAIL_AT: the shim is here to measure, and the exit status 1 must come from
        // the file.
        options.environment = {{"LD_PRELOAD", fixture::ALLOC_FAILURE_SHIM}, {"ALLOC_REPORT", "1"}};
        options.arguments = c.arguments;
        const fixture::tool_result run = fixture::run_tool(dir.path(), options);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_NE(run.errors.find("in.png: file ends in the middle of the picture"), std::string::npos)
            << run.errors;
        const auto at = run.errors.find("largest allocation: ");
        ASSERT_NE(at, std::string::npos) << run.errors;
        // The label is 20 characters long. The limit of 1,048,576 bytes is 1/1792 of the length
        // claimed, so a block taken on the strength of the claim cannot pass.
        EXPECT_LT(std::stoull(run.errors.substr(at + 20)), 1u << 20) << run.errors;
        EXPECT_EQ(fixture::entry_names(dir.path()), std::vector<std::string>{"in.png"});
    }
}

namespace memory_bound {

// The largest block a run asked for, from the shim's report.
uint64_t largest_allocation(const fixture::tool_result& run) {
    const auto at = run.errors.find("largest allocation: ");
    // A run without a report counts as the largest possible value, so the upper bounds in the
    // tests fail instead of passing unmeasured.
    if (at == std::string::npos) return ~uint64_t{0};
    return std::stoull(run.errors.substr(at + 20));
}

fixture::tool_result run_reporting(const fixture::scratch_dir& dir, std::vector<std::string> arguments,
                                   std::string input = {}) {
    // Measures without making anything fail. `input` is the tool's standard input, which the
    // palette test uses for a palette named "-".
    fixture::tool_options options{.timeout_seconds = 60, .program = fixture::PLAIN_KIT};
    options.environment = {{"LD_PRELOAD", fixture::ALLOC_FAILURE_SHIM}, {"ALLOC_REPORT", "1"}};
    options.arguments = std::move(arguments);
    options.input = std::move(input);
    return fixture::run_tool(dir.path(), options);
}

// Bits into bytes from the low bit up, as deflate packs them.
struct bit_writer {
    std::string bytes;
    // Bits taken in the last byte. Starting at 8, as if a byte were full, makes the first bit
    // append one, so back() is never called on an empty string.
    unsigned used = 8;
    void bit(unsigned b) {
        if (used == 8) bytes += '\0', used = 0;
        // `b` must be 0 or 1, since a larger value would spill into neighbouring bits. The bits 1,
        // 1, 0 in turn give 0x03.
        bytes.back() = static_cast<char>(static_cast<uint8_t>(bytes.back()) | b << used++);
    }
    void value(unsigned v, unsigned bits) {  // extra bits and headers: low bit first
        for (unsigned i = 0; i < bits; ++i) bit(v >> i & 1);
    }
    void code(unsigned c, unsigned bits) {  // Huffman codes: high bit first
        // Testing before the decrement lets the unsigned counter reach bit 0 and stop without
        // wrapping.
        for (unsigned i = bits; i-- > 0;) bit(c >> i & 1);
    }
};

// A zlib stream of n zero bytes: one literal, then copies of 258 bytes at
// distance 1, in one block of the fixed codes.
std::string zeros_deflated(uint64_t n) {
    bit_writer w;
    w.value(1, 1);    // the last block
    w.value(1, 2);    // of fixed codes
    w.code(0x30, 8);  // literal 0
    // `n` must be at least 1: the first zero is written as the literal that the copies repeat, and
    // 0 - 1 would wrap to a huge count.
    uint64_t left = n - 1;
    // For n = 600, 599 bytes are left after the literal: two copies take 516 and the loop below
    // writes the other 83 as literals.
    for (; left >= 258; left -= 258) {
        // The fixed codes give symbols 280 to 287 the eight bits 0xC0 to 0xC7, hence 0xC5 for 285.
        // Neither this length nor distance 1 has extra bits, so 13 bits stand for 258 bytes.
        w.code(0xC5, 8);  // length 258 (symbol 285)
        w.code(0, 5);     // distance 1
    }
    for (; left > 0; --left) w.code(0x30, 8);
    w.code(0, 7);  // end of block
    // Adler-32 of zeros needs no pass over them: the low sum stays at its initial 1, and the high
    // sum grows by that 1 per byte. For n = 100 it is 0x00640001.
    const uint32_t adler = static_cast<uint32_t>(n % 65521) << 16 | 1;
    // The two header bytes, read as the number 0x7801, have to be a multiple of 31: 30721 = 31 x
    // 991.
    std::string z = "\x78\x01" + w.bytes;
    for (int shift = 24; shift >= 0; shift -= 8) z += static_cast<char>(adler >> shift & 0xff);
    return z;
}

// A PNG of the header given whose pixel data is `pixel_data`.
std::string png_file(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour_type,
                     const std::string& pixel_data) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(v >> shift & 0xff);
    // The three zeros are the compression method, the filter method and no interlacing.
    header += {static_cast<char>(depth), static_cast<char>(colour_type), 0, 0, 0};
    append_chunk(png, "IHDR", header, 13);
    // Here the claimed lengths are true: what is cut short in a test's picture is the zlib stream
    // inside a well-formed chunk.
    append_chunk(png, "IDAT", pixel_data, static_cast<uint32_t>(pixel_data.size()));
    append_chunk(png, "IEND", "", 0);
    return png;
}

constexpr uint64_t TEN_MB = 10'000'000;

// Gives three commands files whose headers promise at least 73,399,200 pixels, and checks the
// message, the largest block and that nothing is left behind.
TEST(kit_memory_bound, a_header_that_claims_a_large_picture_costs_what_its_file_holds) {
    if (!fixture::PLAIN_KIT || !fixture::ALLOC_FAILURE_SHIM)
        GTEST_SKIP() << "skipped: no build of the kit without sanitizers to preload an allocator into";
    // 12 bytes of a zlib stream: the 69-byte files of the finding.
    const std::string start = zeros_deflated(100).substr(0, 12);
    // 73,399,200 is also 1120 x 65535, so the pixels come both as one long row and as many short
    // ones. At 8 bytes a pixel they exceed the cap; at 3 bytes they make 220,197,600 and pass it,
    // so there the missing data has to stop the run.
    const struct {
        const char* name;
        std::string png;
        const char* says;
    } files[] = {
        {"73,399,200 x 1 16-bit RGBA", png_file(73'399'200, 1, 16, 6, start),
         "73399200 x 1 16-bit RGB with alpha picture, 587,193,600 bytes decoded; at most 268,435,456 are "
         "taken"},
        {"1120 x 65535 16-bit RGBA", png_file(1120, 65535, 16, 6, start),
         "1120 x 65535 16-bit RGB with alpha picture, 587,193,600 bytes decoded; at most 268,435,456 are "
         "taken"},
        // Within the cap, but its pixel data cannot hold the rows.
        {"1120 x 65535 8-bit RGB", png_file(1120, 65535, 8, 2, start),
         "file ends in the middle of the picture"},
        {"73,399,200 x 1 8-bit gray", png_file(73'399'200, 1, 8, 0, start),
         "file ends in the middle of the picture"},
        // 73 MB of rows from 1 KB of pixel data: more than deflate can give.
        {"1120 x 65535 8-bit gray, 1 KB of pixel data",
         png_file(1120, 65535, 8, 0, zeros_deflated(1121 * 65535).substr(0, 1024)),
         "file ends in the middle of the picture"},
    };
    // Signature 8, IHDR 12 + 13, IDAT 12 + 12, IEND 12.
    ASSERT_EQ(files[0].png.size(), 69u);
    for (const auto& f : files) {
        // The first list spells out its type because the element type of the outer list is deduced
        // from it; the inner braces after it cannot supply one.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"pack", "in.png", "out.sdm"},
              {"preview", "in.png", "views"},
              {"compare", "in.png", "in.png"}}) {
            SCOPED_TRACE(std::string(f.name) + ", " + arguments[0]);
            fixture::scratch_dir dir;
            fixture::write_file(dir / "in.png", fixture::bytes(f.png.begin(), f.png.end()));
            const fixture::tool_result run = run_reporting(dir, arguments);
            EXPECT_EQ(run.exit_status, 1);
            EXPECT_NE(run.errors.find("stadium-kit: in.png: " + std::string(f.says)), std::string::npos)
                << run.errors;
            // Even one byte a pixel would come to over 73 MB for these headers, so memory taken by
            // the header's dimensions fails here.
            EXPECT_LT(largest_allocation(run), TEN_MB) << run.errors;
            EXPECT_EQ(fixture::entry_names(dir.path()), std::vector<std::string>{"in.png"});
        }
    }
}

TEST(kit_memory_bound, a_complete_picture_costs_its_indices_and_a_few_rows) {
    if (!fixture::PLAIN_KIT || !fixture::ALLOC_FAILURE_SHIM)
        GTEST_SKIP() << "skipped: no build of the kit without sanitizers to preload an allocator into";
    // 16-bit RGBA: 8 bytes a pixel decoded, 17.9 MB in all; one byte a pixel
    // kept. All zeros: one colour, transparent.
    constexpr uint32_t WIDTH = 1120, ROWS = 2000;
    // A row begins with its filter byte: 1 + 8960 = 8961. As the stream is all zeros, that byte is
    // 0, no filter, and the samples are 0 too.
    constexpr uint64_t ROW_BYTES = 1 + WIDTH * 8;
    const std::string png = png_file(WIDTH, ROWS, 16, 6, zeros_deflated(ROW_BYTES * ROWS));
    constexpr uint64_t INDICES = uint64_t{WIDTH} * ROWS;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"pack", "in.png", "out.sdm"}, {"compare", "in.png", "in.png"}}) {
        SCOPED_TRACE(arguments[0]);
        fixture::scratch_dir dir;
        fixture::write_file(dir / "in.png", fixture::bytes(png.begin(), png.end()));
        const fixture::tool_result run = run_reporting(dir, arguments);
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        // The count is 1120 x 2000, as alpha is 0 throughout. compare is not asked for this
        // message.
        if (arguments[0] == "pack") {
            EXPECT_NE(run.errors.find("2,240,000 pixels are not fully opaque"), std::string::npos)
                << run.errors;
        }
        // 2,240,000 + 4 x 8961 = 2,275,844 bytes, far below the 17.9 MB that holding the decoded
        // picture would take.
        EXPECT_LE(largest_allocation(run), INDICES + 4 * ROW_BYTES) << run.errors;
    }
}

// Uses two equal pictures so that the refusal of the second can come from the sum alone:
// 268,435,456 - 140,000,000 leaves 128,435,456.
TEST(kit_memory_bound, compare_holds_its_two_pictures_to_the_cap_together) {
    if (!fixture::PLAIN_KIT || !fixture::ALLOC_FAILURE_SHIM)
        GTEST_SKIP() << "skipped: no build of the kit without sanitizers to preload an allocator into";
    // 140,000,000 bytes decoded each: either alone is within 268,435,456.
    constexpr uint32_t WIDTH = 1120, ROWS = 15625;
    // The stream has 15625 filter bytes more than the 140,000,000 in the message, which counts
    // samples alone.
    const std::string png = png_file(WIDTH, ROWS, 16, 6, zeros_deflated((1 + WIDTH * 8) * uint64_t{ROWS}));
    fixture::scratch_dir dir;
    fixture::write_file(dir / "a.png", fixture::bytes(png.begin(), png.end()));
    fixture::write_file(dir / "b.png", fixture::bytes(png.begin(), png.end()));
    const fixture::tool_result run = run_reporting(dir, {"compare", "a.png", "b.png"});
    EXPECT_EQ(run.exit_status, 1);
    // The shim's report shares standard error with the kit, so the text is cut where the report
    // starts and the rest compared whole; any additional message would fail.
    EXPECT_EQ(
        run.errors.substr(0, run.errors.find("allocations: ")),
        "stadium-kit: b.png: 1120 x 15625 16-bit RGB with alpha picture, 140,000,000 bytes decoded; at "
        "most 128,435,456 are taken (fewer rows, or 8-bit samples, make it smaller); compare holds both "
        "pictures to 268,435,456 bytes, and the other takes 140,000,000\n");
    // The first picture's indices, and no more.
    EXPECT_LE(largest_allocation(run), uint64_t{WIDTH} * ROWS + 4 * (1 + WIDTH * 8)) << run.errors;
}

// Covers a palette from a file and from standard input, with a limit for each kind: 65536 bytes
// for JASC-PAL text and 768 for raw bytes. The last run shows that the raw limit itself is
// accepted.
TEST(kit_memory_bound, a_palette_file_is_read_no_further_than_its_kind_allows) {
    if (!fixture::PLAIN_KIT || !fixture::ALLOC_FAILURE_SHIM)
        GTEST_SKIP() << "skipped: no build of the kit without sanitizers to preload an allocator into";
    const std::string jasc_refused =
        "larger than 65536 bytes; a palette is 768 bytes (256 x red, green, blue) or a JASC-PAL text file of "
        "at most 256 colours";
    const std::string raw_refused =
        "larger than 768 bytes; a palette is 768 bytes (256 x red, green, blue) or a JASC-PAL text file";
    // One colour, then 100 MB of empty lines.
    std::string endless = "JASC-PAL\n0100\n1\n1 2 3\n";
    // The first 22 bytes are a complete palette of one colour, so size is the one thing wrong with
    // the text. The length is kept to cut a shorter stream from it further down.
    const size_t header = endless.size();
    endless.resize(header + 100'000'000, '\n');
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } commands[] = {
        {"pack", {"pack", "--palette", "big.pal", "in.png", "out.sdm"}},
        {"unpack", {"unpack", "--palette", "big.pal", "in.sdm", "out.png"}},
        {"views", {"views", "--palette", "big.pal", "in.cpd", "out"}},
        {"preview", {"preview", "--palette", "big.pal", "in.sdm", "out"}},
    };
    // In sorted order, for comparison with the listing: the refused commands must add nothing.
    const std::vector<std::string> inputs = {"big.pal", "in.cpd", "in.png", "in.sdm"};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        fixture::scratch_dir dir;
        fixture::write_file(dir / "big.pal", fixture::bytes(endless.begin(), endless.end()));
        // Neither these eight zero bytes nor the empty in.cpd is a valid input. The message
        // expected below is about big.pal, so the palette has to be refused before either is
        // complained of.
        fixture::write_file(dir / "in.png", fixture::bytes(8, 0));
        fixture::write_file(dir / "in.cpd", fixture::bytes{});
        fixture::write_file(dir / "in.sdm", fixture::master_file(fixture::synthetic_panorama(480)));
        const fixture::tool_result run = run_reporting(dir, c.arguments);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.errors.substr(0, run.errors.find("allocations: ")),
                  "stadium-kit: big.pal: " + jasc_refused + "\n");
        EXPECT_LT(largest_allocation(run), TEN_MB) << run.errors;
        EXPECT_EQ(fixture::entry_names(dir.path()), inputs);
    }
    // Standard input as the palette: endless lines, and endless bytes that
    // are not JASC-PAL, which are raw and read one byte past 768.
    const struct {
        const char* name;
        std::string input;
        // Points into the two message strings above, which have to outlive this table.
        const char* says;
    } streams[] = {
        {"JASC-PAL", endless.substr(0, header + 2'000'000), jasc_refused.c_str()},
        {"raw", std::string(2'000'000, '\x01'), raw_refused.c_str()},
        {"raw of 769 bytes", std::string(769, '\x01'), raw_refused.c_str()},
        {"not quite JASC-PAL", "JASC-PAX" + std::string(2'000'000, '\n'), raw_refused.c_str()},
    };
    for (const auto& s : streams) {
        SCOPED_TRACE(s.name);
        fixture::scratch_dir dir;
        fixture::write_file(dir / "in.sdm", fixture::master_file(fixture::synthetic_panorama(480)));
        const fixture::tool_result run =
            run_reporting(dir, {"unpack", "--palette", "-", "in.sdm", "out.png"}, s.input);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.errors.substr(0, run.errors.find("allocations: ")),
                  "stadium-kit: -: " + std::string(s.says) + "\n");
        // The 2,000,000-byte inputs are larger than this limit of 1,048,576, so a run that kept
        // one whole in a single block would fail.
        EXPECT_LT(largest_allocation(run), 1u << 20) << run.errors;
    }
    // And exactly 768 bytes is a palette.
    fixture::scratch_dir dir;
    fixture::write_file(dir / "in.sdm", fixture::master_file(fixture::synthetic_panorama(480)));
    // One byte fewer than the refused 769: the two together fix the limit exactly.
    const fixture::tool_result run =
        run_reporting(dir, {"unpack", "--palette", "-", "in.sdm", "out.png"}, std::string(768, '\x01'));
    EXPECT_EQ(run.exit_status, 0) << run.errors;
}

}  // namespace memory_bound

}  // namespace
