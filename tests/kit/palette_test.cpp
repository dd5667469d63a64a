// Palette files: detection of the three kinds, refusal of bad files, and
// which palette unpack and views pick by themselves.
#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "pictures/master_file.h"
#include "pictures/palette.h"
#include "png_fixture.h"

namespace kit_test {
namespace {

// Checks palette files at two levels. The first tests hand bytes straight to
// pictures::parse_palette, which returns an empty string or an error and fills in the colours, the
// kind and the entry count. The last one runs the kit's unpack and reads the palette of the PNG it
// wrote, to see which source wins: the file given, the one beside the master file, or a gray ramp.
// This helper builds the 768 raw bytes from a function of the byte position, and text turns a
// string into file bytes.
std::vector<uint8_t> raw_palette(uint8_t (*value)(unsigned i)) {
    std::vector<uint8_t> bytes(768);
    for (unsigned i = 0; i < 768; ++i) bytes[i] = value(i);
    return bytes;
}

std::vector<uint8_t> text(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(palette, detects_six_bit_eight_bit_and_jasc) {
    pictures::palette p;
    pictures::palette_kind kind;

    // All values <= 63: 6-bit VGA values, scaled so that 63 is full brightness.
    std::vector<uint8_t> vga = raw_palette([](unsigned i) { return uint8_t(i % 64); });
    // Byte 63 is the first of entry 21, so that entry holds 63, 0, 1 and is shown as (255, 0, 4).
    ASSERT_EQ(pictures::parse_palette(vga, p, &kind), "");
    EXPECT_EQ(kind, pictures::palette_kind::vga_6bit);
    EXPECT_EQ(p[0], (pictures::rgb{0, 4, 8}));     // 0, 1, 2
    EXPECT_EQ(p[21], (pictures::rgb{255, 0, 4}));  // 63, 0, 1
    // One value above 63 makes the whole file 8-bit.
    vga[767] = 64;
    // The bytes that entry 21 reads have not changed, yet it is now (63, 0, 1): the kind is
    // decided by the whole file, not entry by entry.
    ASSERT_EQ(pictures::parse_palette(vga, p, &kind), "");
    EXPECT_EQ(kind, pictures::palette_kind::raw_8bit);
    EXPECT_EQ(p[21], (pictures::rgb{63, 0, 1}));
    EXPECT_EQ(p[255].b, 64);

    const std::string jasc = "JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 128 0\r\n1 2 3\r\n";
    ASSERT_EQ(pictures::parse_palette(text(jasc), p, &kind), "");
    EXPECT_EQ(kind, pictures::palette_kind::jasc);
    EXPECT_EQ(p[0], (pictures::rgb{255, 0, 0}));
    EXPECT_EQ(p[2], (pictures::rgb{1, 2, 3}));
    // Entries past the count become black. p still held (9, 10, 11) here from the parse before, so
    // this also shows that old colours are cleared.
    EXPECT_EQ(p[3], (pictures::rgb{0, 0, 0}));
    // Plain line ends are accepted too.
    EXPECT_EQ(pictures::parse_palette(text("JASC-PAL\n0100\n1\n9 9 9\n"), p), "");
}

TEST(palette, refuses_bad_files) {
    // In order: an empty file, one byte less and one more than 768, a wrong version, fewer colours
    // than the count, a value above 255, two values on a line, a count above 256, a wrong first
    // line, and four values on a line.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        std::vector<uint8_t>(767, 1),
        std::vector<uint8_t>(769, 1),
        text("JASC-PAL\r\n0200\r\n1\r\n1 2 3\r\n"),
        text("JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n"),
        text("JASC-PAL\r\n0100\r\n1\r\n1 2 256\r\n"),
        text("JASC-PAL\r\n0100\r\n1\r\n1 2\r\n"),
        text("JASC-PAL\r\n0100\r\n257\r\n"),
        text("JASC-PALX\r\n0100\r\n1\r\n1 2 3\r\n"),
        text("JASC-PAL\r\n0100\r\n1\r\n1 2 3 4\r\n"),
    };
    for (const auto& file : bad) {
        pictures::palette p;
        EXPECT_NE(pictures::parse_palette(file, p), "") << std::string(file.begin(), file.end());
    }
}

TEST(palette, a_jasc_file_holds_its_count_of_colours_and_no_more) {
    // The header is 18 bytes long (9 + 5 + 4). The case named "257" below cuts it off with
    // substr(18) to put another count before the same 256 lines.
    std::string all = "JASC-PAL\n0100\n256\n";
    for (unsigned i = 0; i < 256; ++i) all += std::to_string(i) + " " + std::to_string(255 - i) + " 7\n";
    // The two size cases begin with 22 bytes of valid file and are filled up with newlines, which
    // are allowed after the colours. So 65,536 bytes pass, one more is refused, and nothing but
    // the length differs.
    const struct {
        const char* name;
        std::string file;
        std::string error;
        unsigned entries;
    } cases[] = {
        {"256 colours", all, "", 256},
        {"blank lines after", "JASC-PAL\n0100\n1\n1 2 3\n\n \r\n\t\n", "", 1},
        {"a colour too many", "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n",
         "JASC-PAL file says 1 colours but holds more lines of colours", 0},
        {"a colour after blank lines", "JASC-PAL\n0100\n1\n1 2 3\n\n\n4 5 6\n",
         "JASC-PAL file says 1 colours but holds more lines of colours", 0},
        {"a colour short", "JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n\n",
         "JASC-PAL file says 3 colours but holds 2 lines of colours", 0},
        {"257", "JASC-PAL\n0100\n257\n" + all.substr(18), "JASC-PAL colour count 257 is not 1 to 256", 0},
        {"no count", "JASC-PAL\n0100\n", "JASC-PAL header is not \"JASC-PAL\", \"0100\" and a colour count",
         0},
        {"65,537 bytes", "JASC-PAL\n0100\n1\n1 2 3\n" + std::string(65537 - 22, '\n'),
         "larger than 65536 bytes; a palette is 768 bytes (256 x red, green, blue) or a JASC-PAL text file "
         "of at most 256 colours",
         0},
        {"65,536 bytes", "JASC-PAL\n0100\n1\n1 2 3\n" + std::string(65536 - 22, '\n'), "", 1},
    };
    for (const auto& c : cases) {
        pictures::palette p;
        // Starts at 0 and must still be 0 after an error, so a caller never sees a count from a
        // refused file.
        unsigned entries = 0;
        EXPECT_EQ(pictures::parse_palette(text(c.file), p, nullptr, &entries), c.error) << c.name;
        EXPECT_EQ(entries, c.entries) << c.name;
        // First and last entry of the full file, to catch a loop that starts or stops one colour
        // off.
        if (c.entries == 256) {
            EXPECT_EQ(p[0], (pictures::rgb{0, 255, 7}));
            EXPECT_EQ(p[255], (pictures::rgb{255, 0, 7}));
        }
    }
}

// The palette entries of a PNG the kit wrote, as colours.
pictures::rgb entry(const decoded_png& png, unsigned i) {
    // The palette is a flat list of red, green, blue, so entry i begins at byte 3 * i and must lie
    // inside what the PNG holds.
    return {png.palette[3 * i], png.palette[3 * i + 1], png.palette[3 * i + 2]};
}

TEST(palette, unpack_uses_the_given_file_then_the_one_beside_the_master_then_grayscale) {
    scratch_dir dir;
    // 1120 x 440 indices, a whole number of rows, so unpack has no partial row to pad.
    const std::vector<uint8_t> indices = sample_bytes(1120 * 440, 8);
    write_file(dir / "WOOD.sdm", pictures::pack_master(indices).bytes);

    // No palette exists yet, so unpack falls back to a ramp where entry i is (i, i, i).
    ASSERT_EQ(run_kit({"unpack", (dir / "WOOD.sdm").string(), (dir / "gray.png").string()}).exit_code, 0);
    EXPECT_EQ(entry(read_png_fixture(dir / "gray.png"), 200), (pictures::rgb{200, 200, 200}));

    // Found beside the master whatever its case.
    write_file(dir / "wood.PAL", raw_palette([](unsigned i) { return uint8_t(i % 3 == 0 ? 63 : 0); }));
    // The file beside the master has 63 in each red byte and 0 elsewhere. As all values are at
    // most 63 it is read as six-bit, and each entry shows as (255, 0, 0).
    ASSERT_EQ(run_kit({"unpack", (dir / "WOOD.sdm").string(), (dir / "beside.png").string()}).exit_code, 0);
    decoded_png beside = read_png_fixture(dir / "beside.png");
    EXPECT_EQ(entry(beside, 7), (pictures::rgb{255, 0, 0}));
    EXPECT_EQ(beside.pixels, indices) << "a palette must never change the indices";

    write_file(dir / "given.pal", text("JASC-PAL\r\n0100\r\n1\r\n10 20 30\r\n"));
    // wood.PAL is still there, so this shows that the file given goes first. Its colours appear as
    // written; cut to six bits and scaled back they would be (8, 20, 28).
    ASSERT_EQ(run_kit({"unpack", "--palette", (dir / "given.pal").string(), (dir / "WOOD.sdm").string(),
                       (dir / "given.png").string()})
                  .exit_code,
              0);
    EXPECT_EQ(entry(read_png_fixture(dir / "given.png"), 0), (pictures::rgb{10, 20, 30}));

    write_file(dir / "bad.pal", {1, 2, 3});
    // A bad file given by name is an error. unpack does not fall back to wood.PAL or to gray, and
    // it leaves no picture behind.
    run_result r = run_kit({"unpack", "--palette", (dir / "bad.pal").string(), (dir / "WOOD.sdm").string(),
                            (dir / "bad.png").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("bad.pal"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "bad.png"));
}

}  // namespace
}  // namespace kit_test
