// pack and unpack: picture -> master file -> picture, and every picture
// pack must refuse (the kinds it takes: picture_kinds_test.cpp).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "kit_test_support.h"
#include "pictures/master_file.h"
#include "png_fixture.h"
#include "stadium_files/geometry.h"

namespace kit_test {
namespace {

// Runs pack and unpack as a user would and compares indices, messages and the files left on disk.
// Pictures are filled with sample_bytes or with diagonal, packed to a master file, and unpacked
// again for comparison pixel by pixel. Other tests call pictures::pack_master directly, to make
// master files with a partial row or to cut one in half. The failure tests also look at the whole
// directory, since a refused pack must leave neither output nor partial files.
std::vector<uint8_t> panorama_indices(uint32_t rows, uint32_t seed) {
    return sample_bytes(size_t{PANORAMA_WIDTH} * rows, seed);
}

// Wraps at 256: x 200, y 30 gives 290, stored as 34. A step right adds 1 and a step down adds 3,
// so a picture shifted by a column or a row does not match.
uint8_t diagonal(uint32_t x, uint32_t y) {
    return uint8_t(x + 3 * y);
}

TEST(picture_commands, pack_then_unpack_gives_the_same_indices) {
    scratch_dir dir;
    // The smallest height pack takes, 440 rows, and a taller one. The height is also the seed, so
    // the second picture is not a longer copy of the first.
    for (uint32_t rows : {BAND_END_ROW, 480u}) {
        const std::vector<uint8_t> indices = panorama_indices(rows, rows);
        write_palette_png(dir / "in.png", PANORAMA_WIDTH, rows, indices);
        // Both heights use the same directory, so the second round needs -f to replace M.sdm, its
        // palette and out.png.
        run_result r = run_kit({"pack", "-f", (dir / "in.png").string(), (dir / "M.sdm").string()});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        r = run_kit({"unpack", "-f", (dir / "M.sdm").string(), (dir / "out.png").string()});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        decoded_png out = read_png_fixture(dir / "out.png");
        EXPECT_EQ(out.colour_type, 3);  // palette
        EXPECT_EQ(out.bit_depth, 8);
        EXPECT_EQ(out.width, PANORAMA_WIDTH);
        EXPECT_EQ(out.height, rows);
        EXPECT_EQ(out.pixels, indices);
    }
}

// pack writes both files or neither: a palette that cannot be written
// leaves no master file, new or replaced, and nothing half made beside it.
TEST(picture_commands, pack_leaves_no_master_file_when_the_palette_cannot_be_written) {
    struct blocked_case {
        const char* name;
        // Puts something at the palette's path that makes writing there fail. It is a plain
        // function pointer, so the lambdas below cannot capture anything.
        void (*block)(const fs::path& palette);
        const char* says;
    };
    // Each obstacle fails in its own way: a directory cannot be written as a file, a FIFO has no
    // process reading it, and the link leads to a path whose directory does not exist.
    const blocked_case cases[] = {
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "M.pal: is a directory"},
        {"a FIFO without a reader", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "M.pal: cannot open: no process reads the FIFO"},
        {"a link into a missing directory", [](const fs::path& p) { fs::create_symlink("missing/M.pal", p); },
         "M.pal: cannot create: no such file or directory"},
    };
    const std::vector<uint8_t> old_master = {'o', 'l', 'd'};
    for (const blocked_case& c : cases)
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (replacing ? ", replacing M.sdm" : ""));
            scratch_dir dir;
            write_palette_png(dir / "in.png", PANORAMA_WIDTH, BAND_END_ROW,
                              panorama_indices(BAND_END_ROW, 9));
            // Must come before pack runs. With replacing set there is also an old master file,
            // which has to keep its bytes.
            c.block(dir / "M.pal");
            if (replacing) write_file(dir / "M.sdm", old_master);
            // Opening a FIFO for writing can wait forever when nobody reads it. The time limit
            // turns such a wait into a failed test, as timeout exits with 124 and not 1.
            const run_result r = run_shell("timeout 60 " + kit_line({"pack", "-f", (dir / "in.png").string(),
                                                                     (dir / "M.sdm").string()}));
            EXPECT_EQ(r.exit_code, 1) << r.err;
            EXPECT_EQ(line_count(r.err), 1u) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            if (replacing)
                EXPECT_EQ(read_file(dir / "M.sdm"), old_master);
            else
                EXPECT_FALSE(fs::exists(dir / "M.sdm"));
            // Lists the directory rather than asking for known names, so a temporary file under
            // any name is found. The dangling link counts as an entry too, though fs::exists would
            // say no to it.
            EXPECT_EQ(fixture::entry_names(dir.path()),
                      (replacing ? std::vector<std::string>{"M.pal", "M.sdm", "in.png"}
                                 : std::vector<std::string>{"M.pal", "in.png"}));
        }
}

TEST(picture_commands, grayscale_values_are_taken_as_indices) {
    scratch_dir dir;
    write_png_fixture(dir / "gray.png", png_kind::gray8, PANORAMA_WIDTH, BAND_END_ROW, diagonal);
    ASSERT_EQ(run_kit({"pack", (dir / "gray.png").string(), (dir / "G.sdm").string()}).exit_code, 0);
    ASSERT_EQ(run_kit({"unpack", (dir / "G.sdm").string(), (dir / "out.png").string()}).exit_code, 0);
    decoded_png out = read_png_fixture(dir / "out.png");
    // The first and last row and column, where an error in the row length would show, and one
    // position inside each.
    for (uint32_t y : {0u, 200u, BAND_END_ROW - 1})
        for (uint32_t x : {0u, 17u, PANORAMA_WIDTH - 1})
            EXPECT_EQ(out.pixels[size_t{y} * PANORAMA_WIDTH + x], diagonal(x, y));
}

TEST(picture_commands, pack_writes_the_game_format) {
    scratch_dir dir;
    write_png_fixture(dir / "in.png", png_kind::palette8, PANORAMA_WIDTH, BAND_END_ROW, diagonal);
    ASSERT_EQ(run_kit({"pack", (dir / "in.png").string(), (dir / "M.sdm").string()}).exit_code, 0);
    const std::vector<uint8_t> master = read_file(dir / "M.sdm");
    // Guards the two reads that follow, which would run past the end of an empty or one-byte file.
    ASSERT_GE(master.size(), 2u);
    EXPECT_EQ(master[0], 0);  // binary literals
    EXPECT_EQ(master[1], 6);  // 4096-byte dictionary
}

TEST(picture_commands, pack_refuses_what_is_not_a_panorama_of_indices) {
    scratch_dir dir;
    struct refusal {
        const char* name;
        png_kind kind;
        uint32_t width, height;
        const char* mentions;  // part of the message: what was found
    };
    // Each case breaks one rule. The width 1119 and the height 439 are one short of what is
    // accepted, so a comparison off by one would let them through.
    const refusal cases[] = {
        {"narrow.png", png_kind::palette8, PANORAMA_WIDTH - 1, 480, "1119 pixels wide"},
        {"wide.png", png_kind::palette8, 1280, 480, "1280 pixels wide"},
        {"short.png", png_kind::palette8, PANORAMA_WIDTH, BAND_END_ROW - 1, "439 rows"},
        {"gray16.png", png_kind::gray16, PANORAMA_WIDTH, 480, "16-bit"},
        {"alpha.png", png_kind::gray_alpha8, PANORAMA_WIDTH, 480, "alpha"},
    };
    for (const refusal& c : cases) write_png_fixture(dir / c.name, c.kind, c.width, c.height, diagonal);
    write_file(dir / "text.png", {'h', 'e', 'l', 'l', 'o', '\n'});
    write_palette_png(dir / "good.png", PANORAMA_WIDTH, 480, panorama_indices(480, 9));
    // The IEND chunk that ends a PNG is 12 bytes, so cutting 100 removes it and part of what
    // precedes it. The signature and header stay whole, and the fault appears only while reading
    // on.
    std::vector<uint8_t> truncated = read_file(dir / "good.png");
    truncated.resize(truncated.size() - 100);
    write_file(dir / "truncated.png", truncated);

    std::vector<std::pair<std::string, std::string>> all;
    for (const refusal& c : cases) all.emplace_back(c.name, c.mentions);
    all.emplace_back("text.png", "not a PNG");
    all.emplace_back("truncated.png", "ends in the middle");
    // No file of this name is written; it stands for an input that cannot be opened.
    all.emplace_back("missing.png", "cannot open");
    for (const auto& [name, mentions] : all) {
        // Outputs end in .sdm even for inputs named .png. The loop at the end can therefore take
        // any other extension in the directory as something pack left behind.
        const fs::path output = dir / (name + ".sdm");
        run_result r = run_kit({"pack", (dir / name).string(), output.string()});
        EXPECT_EQ(r.exit_code, 1) << name;
        // One line for each refusal, with the input's full path and the fact found.
        EXPECT_EQ(line_count(r.err), 1u) << name << ": " << r.err;
        EXPECT_NE(r.err.find((dir / name).string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(mentions), std::string::npos) << name << ": " << r.err;
        EXPECT_FALSE(fs::exists(output)) << name;
    }
    // Nothing half-written beside the outputs either.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
}

TEST(picture_commands, unpack_pads_a_partial_last_row) {
    scratch_dir dir;
    // Two full rows and 5 bytes, 2245 in all. unpack makes three rows, 3360 pixels, by adding 1115
    // zeros.
    const std::vector<uint8_t> bytes = sample_bytes(PANORAMA_WIDTH * 2 + 5, 6);
    write_file(dir / "odd.sdm", pictures::pack_master(bytes).bytes);
    // A partial row is reported but is not a failure, so the exit code stays 0.
    run_result r = run_kit({"unpack", (dir / "odd.sdm").string(), (dir / "odd.png").string()});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.err.find("5 of 1120"), std::string::npos) << r.err;
    decoded_png out = read_png_fixture(dir / "odd.png");
    // An ASSERT, because the comparison below walks 2245 bytes of out.pixels and needs all three
    // rows to be there.
    ASSERT_EQ(out.height, 3u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.pixels.begin()));
    EXPECT_TRUE(
        std::all_of(out.pixels.begin() + bytes.size(), out.pixels.end(), [](uint8_t v) { return v == 0; }));
}

TEST(picture_commands, unpack_of_a_damaged_master_writes_the_recovered_rows_and_fails) {
    scratch_dir dir;
    const std::vector<uint8_t> indices = panorama_indices(480, 7);
    std::vector<uint8_t> master = pictures::pack_master(indices).bytes;
    // Half of the compressed data still decodes from its start, so some rows come back and the
    // rest are lost.
    master.resize(master.size() / 2);
    write_file(dir / "cut.sdm", master);
    run_result r = run_kit({"unpack", (dir / "cut.sdm").string(), (dir / "cut.png").string()});
    // Fails although a picture is written: the exit code says the master file is damaged, and the
    // PNG holds what could be saved.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find((dir / "cut.sdm").string()), std::string::npos) << r.err;
    decoded_png out = read_png_fixture(dir / "cut.png");
    EXPECT_GT(out.height, 10u);
    EXPECT_LT(out.height, 480u);
    // Every full row recovered is the picture's own row.
    const size_t full_rows = out.height - 1;
    // The last row is left out because the data may stop inside it, and the remainder of that row
    // would be padding and not the picture.
    EXPECT_TRUE(
        std::equal(out.pixels.begin(), out.pixels.begin() + full_rows * PANORAMA_WIDTH, indices.begin()));

    // From these two bytes no row is recovered, so here unpack must write no picture at all.
    write_file(dir / "nothing.sdm", {9, 9});
    r = run_kit({"unpack", (dir / "nothing.sdm").string(), (dir / "nothing.png").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_FALSE(fs::exists(dir / "nothing.png"));
}

}  // namespace
}  // namespace kit_test
