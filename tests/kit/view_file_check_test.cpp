// Checking stadium view files: a sound file, and one file per fault.
#include <gtest/gtest.h>

#include <cstdio>

#include "kit_test_support.h"
#include "packed_stream.hpp"
#include "pictures/count_text.h"
#include "pictures/view_file_check.h"

namespace kit_test {
namespace {

// Builds view files in memory and compares what the checker says of them with how they were made.
// sound_parts keeps the raw views beside their packed chunks, and assemble joins the chunks and
// adds a trailer of sizes. Faults are put either into the assembled bytes or into a chunk before
// assembly; in the second case the trailer still fits, and only the chunk is wrong. The last test
// takes the same files through the check command and looks at its exit code and both output
// streams.
struct view_file_parts {
    std::array<std::vector<uint8_t>, VIEW_COUNT> views;
    std::array<std::vector<uint8_t>, VIEW_COUNT> chunks;
};

view_file_parts sound_parts() {
    view_file_parts parts;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        parts.views[v] = sample_bytes(VIEW_BYTES, 100 + v);
        parts.chunks[v] = packed::compress_bytes(parts.views[v]).bytes;
    }
    return parts;
}

// Chunks one after another, then the sizes of the chunks as given.
std::vector<uint8_t> assemble(const std::array<std::vector<uint8_t>, VIEW_COUNT>& chunks) {
    std::vector<uint8_t> file;
    for (const auto& c : chunks) file.insert(file.end(), c.begin(), c.end());
    // Two bytes a size, low byte first: 300 is 0x012C and becomes 2C 01. A chunk above 65,535
    // bytes would lose its upper bits here.
    for (const auto& c : chunks) file.insert(file.end(), {uint8_t(c.size()), uint8_t(c.size() >> 8)});
    return file;
}

TEST(view_file_check, sound_file_gives_every_view_and_its_place) {
    const view_file_parts parts = sound_parts();
    const std::vector<uint8_t> file = assemble(parts.chunks);
    pictures::view_file_report report = pictures::check_view_file(file, true);
    ASSERT_EQ(report.fault, "");
    // Chunks lie back to back from the start of the file, so each one's offset is the sum of the
    // sizes before it.
    uint32_t offset = 0;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        EXPECT_EQ(report.chunks[v].offset, offset);
        EXPECT_EQ(report.chunks[v].packed_size, parts.chunks[v].size());
        EXPECT_EQ(report.views[v], parts.views[v]) << "view " << v;
        offset += static_cast<uint32_t>(parts.chunks[v].size());
    }
}

TEST(view_file_check, names_the_first_fault) {
    const view_file_parts parts = sound_parts();
    struct fault_case {
        const char* what;
        std::vector<uint8_t> file;
        const char* fault;  // part of the message
    };
    std::vector<fault_case> cases;

    std::vector<uint8_t> longer = assemble(parts.chunks);
    longer.push_back(0);
    cases.push_back({"a byte appended", longer, "length is"});
    std::vector<uint8_t> shorter = assemble(parts.chunks);
    // Taken from the front, so the trailer stays whole and its sizes add up to one byte more than
    // is there.
    shorter.erase(shorter.begin());
    cases.push_back({"a byte missing", shorter, "length is"});
    cases.push_back({"no room for the trailer", {1, 2, 3}, "too short"});

    // Works on a copy of the sound chunks. assemble writes the new chunk's size into the trailer,
    // so the length agrees and the fault has to be found in the chunk itself.
    auto with_chunk = [&](unsigned v, std::vector<uint8_t> chunk) {
        auto chunks = parts.chunks;
        chunks[v] = std::move(chunk);
        return assemble(chunks);
    };
    std::vector<uint8_t> bad_header = parts.chunks[2];
    bad_header[1] = 9;
    cases.push_back({"a chunk with a bad header", with_chunk(2, bad_header), "view 2"});
    std::vector<uint8_t> cut = parts.chunks[3];
    cut.resize(cut.size() / 2);
    cases.push_back({"a chunk cut short", with_chunk(3, cut), "view 3"});
    // This chunk and the next are sound streams; only the number of bytes they unpack to is wrong,
    // by one either way.
    std::vector<uint8_t> small(VIEW_BYTES - 1, 5);
    cases.push_back(
        {"a chunk of 63,999 bytes", with_chunk(4, packed::compress_bytes(small).bytes), "63999 bytes"});
    std::vector<uint8_t> big(VIEW_BYTES + 1, 5);
    cases.push_back(
        {"a chunk of 64,001 bytes", with_chunk(5, packed::compress_bytes(big).bytes), "more than"});
    std::vector<uint8_t> trailing = parts.chunks[6];
    trailing.insert(trailing.end(), {0, 0, 0});
    cases.push_back({"bytes after a chunk's stream", with_chunk(6, trailing), "3 bytes after the end"});
    // The first fault wins: view 1 is damaged as well as view 6.
    auto both = parts.chunks;
    both[1][0] = 7;
    both[6].push_back(0);
    cases.push_back({"two faults", assemble(both), "view 1"});

    for (const fault_case& c : cases) {
        pictures::view_file_report report = pictures::check_view_file(c.file, true);
        // An empty fault fails here too, since none of the expected parts is empty.
        EXPECT_NE(report.fault.find(c.fault), std::string::npos) << c.what << ": \"" << report.fault << "\"";
        // Holds for the views before the fault as well: with view 6 damaged, views 0 to 5 must not
        // be handed out either.
        for (const auto& view : report.views) EXPECT_TRUE(view.empty()) << c.what;
    }
}

TEST(view_file_check, command_prints_the_table_or_the_fault) {
    scratch_dir dir;
    const view_file_parts parts = sound_parts();
    write_file(dir / "sound.cpd", assemble(parts.chunks));
    run_result r = run_kit({"check", (dir / "sound.cpd").string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("view  offset  packed size  of 65,535"), std::string::npos) << r.out;
    // The size as preview shows it too: with separators, and its share of
    // the 65,535 bytes a view may take.
    const std::string size = pictures::with_commas(parts.chunks[0].size());
    char share[16];
    std::snprintf(share, sizeof share, "%5.1f%%", 100.0 * parts.chunks[0].size() / 65535);
    // The size is right-aligned in 11 columns, the width of the heading "packed size": "40,000"
    // gets five spaces before it and " 61.0%" after it. The subtraction is unsigned, so the text
    // must not be longer than 11 characters.
    const std::string row0 =
        "   0       0  " + std::string(11 - size.size(), ' ') + size + "  " + share + "\n";
    EXPECT_NE(r.out.find(row0), std::string::npos) << r.out;

    std::vector<uint8_t> damaged = assemble(parts.chunks);
    damaged.pop_back();
    write_file(dir / "damaged.cpd", damaged);
    r = run_kit({"check", (dir / "damaged.cpd").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find((dir / "damaged.cpd").string()), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;

    r = run_kit({"check", (dir / "missing.cpd").string()});
    EXPECT_EQ(r.exit_code, 1);
    // The sound file lies in this directory itself, which is not where check looks for a game's
    // view file.
    r = run_kit({"check", dir.path().string()});  // a directory without stadiums/stadium.cpd
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("no stadiums/stadium.cpd"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kit_test
