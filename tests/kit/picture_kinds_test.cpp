// Every kind of PNG pack takes, written here with libpng: palette pictures of
// each depth, grayscale, RGB and RGBA of 8 and 16 bits, interlaced and not;
// what comes back from unpack; RGB of too many colours; the mapping to a
// palette; the 6-bit palette said aloud; master file names the game cannot
// select; compare.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "kit_test_support.h"
#include "pictures/count_text.h"
#include "pictures/palette.h"
#include "pictures/png_conversion.h"
#include "png_fixture.h"
#include "stadium_files/geometry.h"

namespace kit_test {
namespace {

// Builds PNGs of each accepted kind from formulas, together with the indices and palette the kit
// must produce, and sends them through pack, unpack, preview and compare. make_picture is the
// source for the parameterised round trip, while three_regions and rgb_of_colours serve the tests
// of colour mapping and colour limits. The picture_conversion tests skip files and call
// pictures::convert_png on rows in memory, where single pixels, distances and counts can be
// checked. Wanted colours are mostly worked out with shown_8bit, which turns a six-bit value into
// the 8-bit one displayed.
constexpr uint32_t WIDTH = PANORAMA_WIDTH;
// The least height pack accepts, which keeps the pictures small and needs no separate check that
// this height is allowed.
constexpr uint32_t ROWS = BAND_END_ROW;

// Which of `count` colours (or indices) pixel (x, y) has: bands that run
// across the views, so that every colour is used.
unsigned pattern(uint32_t x, uint32_t y, unsigned count) {
    // Bands are 7 pixels wide and 5 high. At x 300, y 100 with 40 colours: 42 + 20 = 62, and 62 %
    // 40 = 22.
    return (x / 7 + y / 5) % count;
}

// 40 colours in no order of value; colour 17 is the darkest.
std::array<uint8_t, 3> rgb_colour(unsigned k) {
    // 53 is odd, so for k below 256 no two colours share a red value, and the colours are all
    // distinct. Blue falls by 6 a step and reaches 21 at k = 39; from k = 43 on it would wrap.
    return {uint8_t((k * 53 + 17) % 256), uint8_t((k * 97) % 256), uint8_t(255 - k * 6)};
}
// The round trip looks for "RGB picture of 40 colours" as fixed text, so a change here needs a
// change there.
constexpr unsigned RGB_COLOURS = 40;

uint32_t colour_value(const std::array<uint8_t, 3>& c) {
    // Red weighs most, as in 0xRRGGBB: (17, 0, 255) is 0x1100FF.
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

// The index pack gives colour k of an RGB picture: its rank by value.
unsigned rank_of(unsigned k) {
    unsigned rank = 0;
    // Counts the colours strictly below colour k. Colour 0 has red 17, and just colours 24 and 19,
    // with red 9 and 0, lie below it, so its rank is 2. The colours being distinct, no two get the
    // same rank.
    for (unsigned j = 0; j < RGB_COLOURS; ++j)
        rank += colour_value(rgb_colour(j)) < colour_value(rgb_colour(k));
    return rank;
}

// What the game's palette keeps of an 8-bit value, and so what unpack shows:
// its top six bits, scaled back so that 63 is 255. Worked out here, not by
// the kit's own conversions, so that a fault in those cannot move the
// expected palettes with it (picture_conversion checks them by value).
uint8_t through_6bit(uint8_t v) {
    // 200 becomes 50 and is shown as 202; 255 becomes 63 and comes back as 255.
    return shown_8bit(v >> 2);
}

struct kind {
    const char* name;
    // The number in the PNG header: 0 grayscale, 2 RGB, 3 palette, 6 RGB with alpha.
    int colour_type;
    int bit_depth;
    bool interlaced;
};

// GoogleTest finds this by its name and uses it to print the parameter in messages; without it a
// struct is shown as raw bytes.
void PrintTo(const kind& k, std::ostream* out) {
    *out << k.name << (k.interlaced ? " interlaced" : "");
}

// Test names may hold just letters, digits and underscores and must be unique, so this joins with
// an underscore where PrintTo has a space.
std::string case_name(const testing::TestParamInfo<kind>& info) {
    return std::string(info.param.name) + (info.param.interlaced ? "_interlaced" : "");
}

// A picture of the kind, and the indices and palette unpack should give back.
struct fixture_picture {
    png_picture png;
    // What unpack must return for each pixel: the sample itself for palette and grayscale
    // pictures, the rank of the colour for RGB.
    std::vector<uint8_t> indices;
    std::vector<uint8_t> palette;  // 768 bytes as unpack shows them; empty for grayscale
    // Pixels that are not fully opaque, which is the number pack's warning must state.
    uint64_t translucent = 0;
};

// Fills the samples and the wanted result in the same pass, so the two cannot drift apart.
// Grayscale leaves early with an empty palette, which the round trip reads as "no palette
// expected".
fixture_picture make_picture(const kind& k) {
    fixture_picture f;
    f.png = {k.colour_type, k.bit_depth, k.interlaced, WIDTH, ROWS, {}, {}, {}};
    f.indices.resize(size_t{WIDTH} * ROWS);
    const bool rgb = k.colour_type == 2 || k.colour_type == 6;
    // A palette picture uses 2 to the power of its depth, so 2, 4, 16 or 256. The RGB kinds share
    // 40 colours, and grayscale takes the 8-bit range of 256.
    const unsigned count = rgb ? RGB_COLOURS : k.colour_type == 3 ? (1u << k.bit_depth) : 256;
    for (uint32_t y = 0; y < ROWS; ++y)
        for (uint32_t x = 0; x < WIDTH; ++x) {
            const unsigned c = pattern(x, y, count);
            if (!rgb) {
                f.png.samples.push_back(uint16_t(c));
                f.indices[size_t{y} * WIDTH + x] = uint8_t(c);
                continue;
            }
            // For v = 200 the 16-bit sample is 51400 + 120 = 51520. Divided by 257 that is 200.47
            // and rounds to 200, whereas its top byte alone is 201. For 0 and 255 the offset
            // points inward, as 65535 + 120 would not fit in 16 bits.
            for (uint8_t v : rgb_colour(c))
                // 16-bit values nearly half a step off v * 257: they round
                // to v, where many would be cut to v - 1 or v + 1.
                f.png.samples.push_back(k.bit_depth == 16
                                            ? uint16_t(v == 0    ? 120
                                                       : v < 128 ? v * 257 - 120
                                                                 : v * 257 + 120 - (v == 255) * 240)
                                            : v);
            if (k.colour_type == 6) {
                // One pixel in each of rows 0, 100, 200, 300 and 400, so five in all.
                const bool clear = x == 3 && y % 100 == 0;
                f.png.samples.push_back(clear ? 0 : k.bit_depth == 16 ? 65535 : 255);
                f.translucent += clear;
            }
            // A transparent pixel keeps its colour and gets the same index as an opaque one; alpha
            // affects the warning and nothing else.
            f.indices[size_t{y} * WIDTH + x] = uint8_t(rank_of(c));
        }
    if (k.colour_type == 3) {
        for (unsigned i = 0; i < count; ++i)
            f.png.palette.insert(f.png.palette.end(), {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 7)});
        // Entry 1 half transparent: every pixel of index 1 counts.
        f.png.palette_alpha = {255, 128};
        // The second alpha value, 128, belongs to entry 1. Entries beyond the alpha list count as
        // opaque, as the PNG standard has it.
        for (uint8_t index : f.indices) f.translucent += index == 1;
    }
    if (k.colour_type == 0) return f;
    f.palette.assign(768, 0);
    for (unsigned i = 0; i < count; ++i) {
        // pack numbers the colours of an RGB picture by rank, so colour i sits at rank_of(i). A
        // palette picture keeps its entries where they were.
        const unsigned entry = rgb ? rank_of(i) : i;
        const std::array<uint8_t, 3> c =
            rgb ? rgb_colour(i)
                : std::array<uint8_t, 3>{f.png.palette[3 * i], f.png.palette[3 * i + 1],
                                         f.png.palette[3 * i + 2]};
        for (unsigned ch = 0; ch < 3; ++ch) f.palette[3 * entry + ch] = through_6bit(c[ch]);
    }
    return f;
}

class picture_kind : public testing::TestWithParam<kind> {};

TEST_P(picture_kind, pack_then_unpack_gives_the_same_indices_and_palette) {
    scratch_dir dir;
    const fixture_picture f = make_picture(GetParam());
    write_png_picture(dir / "in.png", f.png);
    run_result r = run_kit({"pack", (dir / "in.png").string(), (dir / "M.sdm").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Grayscale and plain RGB have nothing translucent, and for them the word "opaque" must not
    // appear at all.
    if (f.translucent != 0)
        EXPECT_NE(
            r.err.find("warning: " + pictures::with_commas(f.translucent) + " pixels are not fully opaque"),
            std::string::npos)
            << r.err;
    else
        EXPECT_EQ(r.err.find("opaque"), std::string::npos) << r.err;
    if (GetParam().colour_type == 2 || GetParam().colour_type == 6) {
        EXPECT_NE(r.err.find("RGB picture of 40 colours"), std::string::npos) << r.err;
    }

    // No --palette here: the colours must come from the M.pal that pack wrote beside the master
    // file.
    r = run_kit({"unpack", (dir / "M.sdm").string(), (dir / "out.png").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const decoded_png out = read_png_fixture(dir / "out.png");
    EXPECT_EQ(out.width, WIDTH);
    EXPECT_EQ(out.height, ROWS);
    EXPECT_TRUE(out.pixels == f.indices);
    // A grayscale input left no M.pal, so unpack has to say that it fell back to gray.
    if (f.palette.empty())
        EXPECT_NE(r.err.find("grayscale (no palette found)"), std::string::npos) << r.err;
    else
        EXPECT_EQ(out.palette, f.palette);

    // Compares the source with its own round trip. It must count as the same even where colours
    // lost their low two bits, and for RGB input, which has no indices of its own until it is
    // converted.
    r = run_kit({"compare", (dir / "in.png").string(), (dir / "out.png").string()});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("indices: the same"), std::string::npos) << r.out;
}

// Each kind plain and interlaced.
std::vector<kind> every_kind() {
    // Grayscale appears at 8 bits alone because pack refuses its other depths tried in these
    // tests, 4 and 16.
    const kind kinds[] = {{"palette1", 3, 1, false}, {"palette2", 3, 2, false}, {"palette4", 3, 4, false},
                          {"palette8", 3, 8, false}, {"gray8", 0, 8, false},    {"rgb8", 2, 8, false},
                          {"rgb16", 2, 16, false},   {"rgba8", 6, 8, false},    {"rgba16", 6, 16, false}};
    std::vector<kind> all;
    // Takes a copy, so setting interlaced changes neither the array nor the plain kind already
    // stored. Nine kinds become 18 cases.
    for (kind k : kinds) {
        all.push_back(k);
        k.interlaced = true;
        all.push_back(k);
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(every_kind, picture_kind, testing::ValuesIn(every_kind()), case_name);

// An RGB picture of three regions: columns [0, 400) colour a, [400, 800)
// colour b, the rest colour c.
png_picture three_regions(std::array<uint8_t, 3> a, std::array<uint8_t, 3> b, std::array<uint8_t, 3> c) {
    // Colour type 2 at 8 bits, not interlaced. The empty lists are the samples, filled below, and
    // the palette and its alpha, which RGB does not have.
    png_picture png{2, 8, false, WIDTH, ROWS, {}, {}, {}};
    for (uint32_t y = 0; y < ROWS; ++y)
        for (uint32_t x = 0; x < WIDTH; ++x)
            for (uint8_t v : x < 400 ? a : x < 800 ? b : c) png.samples.push_back(v);
    return png;
}

// An RGB picture of `colours` colours, all of them used: colour k is
// (k % 256, k / 256, 7).
png_picture rgb_of_colours(uint32_t width, uint32_t height, unsigned colours) {
    png_picture png{2, 8, false, width, height, {}, {}, {}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Counts through the pixels row by row, so all the colours occur as long as width *
            // height is at least colours. Colour 299 is (43, 1, 7).
            const unsigned k = (x + y * width) % colours;
            png.samples.insert(png.samples.end(), {uint16_t(k % 256), uint16_t(k / 256), 7});
        }
    return png;
}

// Every problem of a picture's shape in one message: its width, its height
// and its colours are checked together.
TEST(picture_kinds, every_problem_of_a_picture_is_told_in_one_message) {
    const char* const many =
        "8-bit RGB picture of 300 colours; a stadium picture has at most 256: reduce it "
        "to 256 colours or fewer (for example, save it as a palette PNG), or map its "
        "colours to a palette with --palette FILE";
    const char* const wide = "1400 pixels wide; a panorama must be 1120 pixels wide";
    const char* const short_ =
        "300 rows high; a panorama needs at least 440 rows (the views reach down to "
        "row 439)";
    const struct {
        const char* name;
        uint32_t width, height;
        unsigned colours;
        // Parts are joined by "; also " in a fixed order: width, height, colours. The last case
        // has 256 colours, exactly the limit, and so must complain of the width alone.
        std::string message;  // the whole line after "stadium-kit: PATH: "
    } cases[] = {
        {"too many colours", WIDTH, ROWS, 300, many},
        {"too wide and too many colours", 1400, ROWS, 300, std::string(wide) + "; also " + many},
        {"too wide, too short and too many colours", 1400, 300, 300,
         std::string(wide) + "; also " + short_ + "; also " + many},
        {"too short", WIDTH, 300, 40, short_},
        {"too wide", 1400, ROWS, 256, wide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        write_png_picture(dir / "in.png", rgb_of_colours(c.width, c.height, c.colours));
        // preview applies the same rules as pack, and the test holds both to the same text.
        for (const char* command : {"pack", "preview"}) {
            const run_result r =
                run_kit({command, (dir / "in.png").string(),
                         (dir / (command == std::string("pack") ? "M.sdm" : "out")).string()});
            EXPECT_EQ(r.exit_code, 1) << command;
            // Compares the whole of standard error, so a second line or a problem told twice would
            // fail.
            EXPECT_EQ(r.err, "stadium-kit: " + (dir / "in.png").string() + ": " + c.message + "\n")
                << command;
        }
        EXPECT_FALSE(fs::exists(dir / "M.sdm"));
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

// The palette every form of --palette gives: entries exact in 6 bits, so
// that no line on the 6-bit form is due. Region b is as far from entry 0
// as from entry 2 and goes to 0; region c goes to entry 3.
constexpr uint8_t TARGET_6BIT[4][3] = {{2, 2, 2}, {0, 0, 0}, {5, 5, 5}, {6, 6, 5}};

// Region a equals entry 0 and does not change. Region b, (14, 14, 14), is 6 away from both 8 and
// 20 in each channel, a distance of sqrt(108), about 10.4. Region c, (23, 23, 20), is sqrt(2) from
// entry 3. Regions b and c cover 720 columns of 440 rows, which gives the 316,800 changed pixels.
TEST(picture_kinds, pack_maps_to_a_palette_and_counts_what_changed) {
    scratch_dir dir;
    auto entry = [](unsigned i) {
        return std::array<uint8_t, 3>{shown_8bit(TARGET_6BIT[i][0]), shown_8bit(TARGET_6BIT[i][1]),
                                      shown_8bit(TARGET_6BIT[i][2])};
    };
    // Pins the 8-bit values the distances above rest on, so that a change in shown_8bit fails here
    // and not in a puzzling count further down.
    ASSERT_EQ(entry(0), (std::array<uint8_t, 3>{8, 8, 8}));
    ASSERT_EQ(entry(2), (std::array<uint8_t, 3>{20, 20, 20}));
    ASSERT_EQ(entry(3), (std::array<uint8_t, 3>{24, 24, 20}));
    write_png_picture(dir / "in.png", three_regions({8, 8, 8}, {14, 14, 14}, {23, 23, 20}));

    std::string jasc = "JASC-PAL\r\n0100\r\n4\r\n";
    // The raw form holds six-bit values, all at most 63, and black from entry 4 on. Those extra
    // entries are no nearer to any region, so they win no pixel.
    std::vector<uint8_t> raw(768, 0);
    // A 4 x 1 picture whose pixels use each entry once; as a palette source its colours matter,
    // not its size.
    png_picture plte{3, 8, false, 4, 1, {0, 1, 2, 3}, {}, {}};
    for (unsigned i = 0; i < 4; ++i) {
        const auto c = entry(i);
        jasc += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\r\n";
        std::copy_n(TARGET_6BIT[i], 3, raw.begin() + 3 * i);
        plte.palette.insert(plte.palette.end(), c.begin(), c.end());
    }
    write_file(dir / "target.pal", std::vector<uint8_t>(jasc.begin(), jasc.end()));
    write_file(dir / "target.raw", raw);
    write_png_picture(dir / "target.png", plte);

    // The same target as JASC-PAL text, raw bytes and PNG must give the same result. -f lets each
    // round replace the files of the one before.
    for (const char* target : {"target.pal", "target.raw", "target.png"}) {
        run_result r = run_kit({"pack", "-f", "--palette", (dir / target).string(), (dir / "in.png").string(),
                                (dir / "M.sdm").string()});
        ASSERT_EQ(r.exit_code, 0) << target << ": " << r.err;
        EXPECT_NE(
            r.err.find("316,800 pixels changed colour to the nearest of the palette given (largest distance "
                       "10.4 in 8-bit RGB)"),
            std::string::npos)
            << target << ": " << r.err;
        EXPECT_EQ(r.err.find("6-bit"), std::string::npos) << target << ": " << r.err;
        r = run_kit({"unpack", "-f", (dir / "M.sdm").string(), (dir / "out.png").string()});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const decoded_png out = read_png_fixture(dir / "out.png");
        // First and last row, and the columns on both sides of each border between regions, at 399
        // and 400 and at 799 and 800.
        for (uint32_t y : {0u, ROWS - 1})
            for (auto [x, index] :
                 {std::pair{0u, 0}, {399u, 0}, {400u, 0}, {799u, 0}, {800u, 3}, {WIDTH - 1, 3}})
                EXPECT_EQ(out.pixels[size_t{y} * WIDTH + x], index) << target << " x " << x;
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned ch = 0; ch < 3; ++ch) EXPECT_EQ(out.palette[3 * i + ch], entry(i)[ch]) << target;
    }
}

TEST(picture_kinds, pack_says_how_many_palette_entries_the_6bit_form_changes) {
    scratch_dir dir;
    const struct {
        // For i below off, one is added to the red shown for 3 * i: 12 becomes 13, and 13 shifts
        // down to 3, shown as 12 again. The entry therefore changes in the six-bit form, while the
        // others come back exactly.
        unsigned off;  // entries whose red is one above an exact 6-bit value
        const char* says;
    } cases[] = {{0, nullptr}, {3, "3 of 16 palette entries change in the game's 6-bit form"}};
    for (const auto& c : cases) {
        png_picture png{3, 4, false, WIDTH, ROWS, {}, {}, {}};
        for (uint32_t y = 0; y < ROWS; ++y)
            for (uint32_t x = 0; x < WIDTH; ++x) png.samples.push_back(uint16_t(pattern(x, y, 16)));
        for (unsigned i = 0; i < 16; ++i)
            png.palette.insert(png.palette.end(), {uint8_t(shown_8bit(uint8_t(i * 3)) + (i < c.off ? 1 : 0)),
                                                   shown_8bit(uint8_t(63 - i)), 0});
        write_png_picture(dir / "in.png", png);
        const run_result r = run_kit({"pack", "-f", (dir / "in.png").string(), (dir / "M.sdm").string()});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // With nothing changed the message must be absent, not present with a count of 0.
        if (c.says)
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err.find("6-bit"), std::string::npos) << r.err;
    }
}

TEST(picture_kinds, pack_warns_of_a_master_file_name_the_game_cannot_select) {
    scratch_dir dir;
    write_png_picture(dir / "in.png", three_regions({1, 2, 3}, {4, 5, 6}, {7, 8, 9}));
    const struct {
        // The first five each break one rule of the name; the last two show that upper and lower
        // case, digits, underscore and hyphen are accepted.
        const char* name;
        const char* why;  // nullptr: no warning
    } cases[] = {
        {"TOOLONGNM.sdm", "has 9 characters"},
        {"A B.sdm", "holds a character other than"},
        {"noext", "has no extension"},
        {"stadium.png", "has the extension .png"},
        {"CON.sdm", "is a device"},
        {"OK.SDM", nullptr},
        {"ok_1-x.sdm", nullptr},
    };
    for (const auto& c : cases) {
        const run_result r = run_kit({"pack", (dir / "in.png").string(), (dir / c.name).string()});
        // The name brings a warning, never a failure: the master file is still written and the
        // exit code is 0.
        EXPECT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
        EXPECT_TRUE(fs::exists(dir / c.name)) << c.name;
        const size_t warning = r.err.find("warning: the game cannot select this master file");
        if (!c.why) {
            EXPECT_EQ(warning, std::string::npos) << c.name << ": " << r.err;
            continue;
        }
        ASSERT_NE(warning, std::string::npos) << c.name << ": " << r.err;
        // Cuts out the one line that holds the warning, so the path and the reason must stand in
        // that line and not elsewhere in the output. When the warning is on the first line rfind
        // returns npos, and npos + 1 wraps to 0, so the cut begins at the start.
        const std::string line = r.err.substr(r.err.rfind('\n', warning) + 1,
                                              r.err.find('\n', warning) - r.err.rfind('\n', warning) - 1);
        EXPECT_NE(line.find((dir / c.name).string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << c.name << ": " << line;
    }
}

TEST(picture_kinds, compare_tells_pictures_apart_by_indices_and_game_palette) {
    scratch_dir dir;
    // Each row runs 0, 1, 2 and so on. Passing 5 as the index at x 5, y 3 and 112 as the red of
    // entry 7 (16 * 7) gives the unchanged picture; another value changes that one thing.
    auto picture = [](uint32_t width, uint8_t changed_index, uint8_t entry7_red) {
        png_picture png{3, 8, false, width, 8, {}, {}, {}};
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < width; ++x)
                png.samples.push_back(x == 5 && y == 3 ? changed_index : uint16_t(x));
        for (unsigned i = 0; i < 16; ++i)
            png.palette.insert(png.palette.end(), {uint8_t(i == 7 ? entry7_red : 16 * i), uint8_t(i), 40});
        return png;
    };
    write_png_picture(dir / "a.png", picture(16, 5, 112));
    // 113 and 112 are both 28 in six bits, so the palettes count as the same, whereas 200 is 50
    // and differs. The exit code is 0 when the game would see no difference and 1 otherwise.
    const struct {
        const char* name;
        png_picture b;
        int exit_code;
        const char* says;
    } cases[] = {
        {"same", picture(16, 5, 112), 0, "indices: the same\npalettes: the same\n"},
        {"one pixel", picture(16, 9, 112), 1, "indices: 1 pixel differs, the first at x 5, y 3\n"},
        {"low bits", picture(16, 5, 113), 0,
         "palettes: the same in the game's 6-bit form (1 entry differs only"},
        {"palette", picture(16, 5, 200), 1,
         "palettes: 1 entry differs in the game's 6-bit form, the first entry 7\n"},
        {"size", picture(15, 5, 112), 1, "sizes differ: 16 x 8 and 15 x 8\n"},
    };
    for (const auto& c : cases) {
        write_png_picture(dir / "b.png", c.b);
        const run_result r = run_kit({"compare", (dir / "a.png").string(), (dir / "b.png").string()});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name << ": " << r.out << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out;
    }
}

TEST(picture_kinds, the_header_alone_refuses_what_is_not_taken_or_too_large) {
    using pictures::png_colour_type;
    // Height is tried at the limit of 65,535 and one above. The 2240-wide case has fewer rows than
    // that but 89,600,000 pixels, more than 65,535 rows of 1120, so the area is bounded as well.
    const struct {
        uint32_t width, height;
        unsigned depth;
        png_colour_type type;
        const char* problem;  // "" when taken
    } cases[] = {
        {PANORAMA_WIDTH, 65535, 8, png_colour_type::palette, ""},
        {PANORAMA_WIDTH, 65536, 8, png_colour_type::palette, "65,536 rows; at most 65,535 are supported"},
        {2 * PANORAMA_WIDTH, 40000, 8, png_colour_type::rgb,
         "2240 x 40000 pixels; at most 65,535 rows of 1120 pixels are supported"},
        {PANORAMA_WIDTH, 480, 16, png_colour_type::grayscale,
         "16-bit grayscale picture; needed: a palette picture"},
        {PANORAMA_WIDTH, 480, 4, png_colour_type::grayscale, "4-bit grayscale picture"},
        {PANORAMA_WIDTH, 480, 8, png_colour_type::grayscale_alpha, "8-bit grayscale with alpha picture"},
        {PANORAMA_WIDTH, 480, 16, png_colour_type::rgb_alpha, ""},
    };
    for (const auto& c : cases) {
        // Called with header values alone. Sizes and kinds this large can be tried without making
        // any pixels.
        const std::string problem = pictures::png_header_problem(c.width, c.height, c.depth, c.type);
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.width << " x " << c.height;
        else
            EXPECT_EQ(problem.find(c.problem), 0u) << problem;
    }
    // And so pack says it of a file, before it decodes a row.
    scratch_dir dir;
    // One pixel wide and one bit deep, so the file stays small. The width is wrong too, but the
    // row count is what gets reported straight after the file name.
    write_png_picture(dir / "tall.png",
                      {3, 1, false, 1, 70000, std::vector<uint16_t>(70000, 0), {0, 0, 0}, {}});
    const run_result r = run_kit({"pack", (dir / "tall.png").string(), (dir / "M.sdm").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("tall.png: 70,000 rows; at most 65,535 are supported"), std::string::npos) << r.err;

    // Rows shorter than the header says are refused, not read past.
    const std::vector<uint8_t> rows(10);
    pictures::decoded_png png;
    png.width = 4;
    png.height = 3;
    png.colour_type = png_colour_type::grayscale;
    // 4 x 3 pixels need 12 samples and rows holds 10, so the conversion has to compare the lengths
    // before it reads.
    png.rows = rows;
    EXPECT_EQ(pictures::convert_png(png).error, "pixel data is shorter than the picture's size");
}

// The conversion as the studio calls it, on rows from its own decoder:
// packed samples below 8 bits, 16-bit samples as numbers.
TEST(picture_kinds, the_conversion_reads_rows_as_any_decoder_gives_them) {
    using pictures::png_colour_type;
    pictures::decoded_png png;
    png.width = 9;
    png.height = 2;
    png.bit_depth = 1;
    png.colour_type = png_colour_type::palette;
    // Nine pixels of one bit take two bytes a row. The first bit of the second byte is pixel 8,
    // and its other seven bits are padding that must not become pixels. The next row begins on a
    // new byte.
    const std::vector<uint8_t> rows = {0b10110010, 0b10000000, 0b01001101, 0b00000000};
    const std::vector<pictures::rgb> plte = {{0, 0, 0}, {255, 255, 255}};
    png.rows = rows;
    png.palette = plte;
    pictures::png_conversion out = pictures::convert_png(png);
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.picture.pixels,
              (std::vector<uint8_t>{1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0}));
    EXPECT_EQ(out.palette_entries, 2u);

    // Resets all the fields, so that the palette and 8-bit rows of the first half do not carry
    // over.
    png = {};
    png.width = 3;
    png.height = 1;
    png.bit_depth = 16;
    png.colour_type = png_colour_type::rgb;
    // Three pixels: red, blue, red. At 16 bits the samples go into wide_rows as numbers, with no
    // byte order to think of.
    const std::vector<uint16_t> wide = {65535, 0, 0, 0, 0, 65535, 65535, 0, 0};
    png.wide_rows = wide;
    out = pictures::convert_png(png);
    ASSERT_EQ(out.error, "");
    // Ascending by 0xRRGGBB: blue (0x0000FF) before red (0xFF0000).
    EXPECT_EQ(out.picture.pixels, (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(out.picture.colours[0], (pictures::rgb{0, 0, 255}));
    EXPECT_EQ(out.picture.colours[1], (pictures::rgb{255, 0, 0}));
    EXPECT_EQ(out.palette_entries, 2u);
}

using pictures::png_colour_type;
using pictures::rgb;

// samples must hold 3 * width * height values. The callers keep the vector in a variable of their
// own until the conversion has run.
pictures::decoded_png rgb_rows(uint32_t width, uint32_t height, const std::vector<uint8_t>& samples) {
    pictures::decoded_png png;
    png.width = width;
    png.height = height;
    png.bit_depth = 8;
    png.colour_type = png_colour_type::rgb;
    png.rows = samples;
    return png;
}

// An RGB picture of n colours, one pixel each: colour k is
// (255 - k % 256, k / 256, 9).
std::vector<uint8_t> distinct_pixels(unsigned n) {
    // Red counts down from 255 and green rises by one after each 256 colours: colour 0 is (255, 0,
    // 9) and colour 256 is (255, 1, 9).
    std::vector<uint8_t> samples;
    for (unsigned k = 0; k < n; ++k)
        samples.insert(samples.end(), {uint8_t(255 - k % 256), uint8_t(k / 256), 9});
    return samples;
}

TEST(picture_conversion, an_rgb_picture_of_256_colours_is_taken_and_one_of_257_is_not) {
    // The limit is tried on both sides, 256 and 257, along with a single colour and a count well
    // above it.
    const struct {
        unsigned colours;
        const char* error;
        uint32_t too_many;
    } cases[] = {
        {1, "", 0},
        {255, "", 0},
        {256, "", 0},
        {257, "8-bit RGB picture of 257 colours; a stadium picture has at most 256", 257},
        {700, "8-bit RGB picture of 700 colours; a stadium picture has at most 256", 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colours);
        const std::vector<uint8_t> samples = distinct_pixels(c.colours);
        const pictures::png_conversion out = pictures::convert_png(rgb_rows(c.colours, 1, samples));
        EXPECT_EQ(out.too_many_colours, c.too_many);
        // A refused picture has no pixels worth checking, so the loop goes on to the next case
        // after the message and the size.
        if (*c.error != '\0') {
            EXPECT_EQ(out.error.find(c.error), 0u) << out.error;
            // The size stays told, for a message of every problem at once.
            EXPECT_EQ(out.picture.width, c.colours);
            EXPECT_EQ(out.picture.height, 1u);
            continue;
        }
        ASSERT_EQ(out.error, "");
        EXPECT_EQ(out.palette_entries, c.colours);
        // Colours ascend by value: the last pixel's is the lowest.
        for (unsigned k = 0; k < c.colours; ++k) {
            // Red falls as k rises, so pixel 0 has the highest value and takes the last index,
            // colours - 1. This holds because the cases that get here have at most 256 colours,
            // for which green stays 0.
            const unsigned rank = c.colours - 1 - k;
            EXPECT_EQ(out.picture.pixels[k], rank) << k;
            EXPECT_EQ(out.picture.colours[rank], (rgb{uint8_t(255 - k), 0, 9})) << k;
        }
    }
}

// The palette to map to: a colour far along each channel alone, so that a
// distance that drops or mistakes one channel picks another entry.
const std::vector<rgb> CHANNELS = {{0, 0, 0}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 200}};

TEST(picture_conversion, each_pixel_goes_to_the_nearest_colour_by_all_three_channels) {
    // (100, 0, 0) is 100 from black and 100 from red, and a tie goes to the lower index. (0, 0,
    // 101) is just past the middle, 99 from blue, and goes to blue.
    const struct {
        rgb pixel;
        uint8_t nearest;
        uint32_t squared_distance;
    } cases[] = {
        {{190, 10, 10}, 1, 100 + 100 + 100},     // red alone
        {{10, 190, 10}, 2, 300},                 // green alone
        {{10, 10, 190}, 3, 300},                 // blue alone
        {{180, 180, 30}, 4, 400 + 400 + 28900},  // nearer white than red or green
        {{30, 30, 30}, 0, 2700},
        {{100, 0, 0}, 0, 10000},  // as near black as red: the lower index
        {{0, 100, 0}, 0, 10000},
        {{0, 0, 101}, 3, 9801},
        {{200, 0, 0}, 1, 0},
    };
    std::vector<uint8_t> samples;
    for (const auto& c : cases) samples.insert(samples.end(), {c.pixel.r, c.pixel.g, c.pixel.b});
    const uint32_t width = static_cast<uint32_t>(std::size(cases));
    // Once a row of distinct colours, once each colour twice over (the cache).
    for (uint32_t repeat : {1u, 2u}) {
        // With repeat 2 the same row follows itself, so each colour is met a second time and must
        // get the same answer, and it must be counted again.
        std::vector<uint8_t> rows;
        for (uint32_t r = 0; r < repeat; ++r) rows.insert(rows.end(), samples.begin(), samples.end());
        const pictures::png_conversion out = pictures::convert_png(rgb_rows(width, repeat, rows), CHANNELS);
        ASSERT_EQ(out.error, "");
        for (uint32_t r = 0; r < repeat; ++r)
            for (uint32_t x = 0; x < width; ++x)
                EXPECT_EQ(out.picture.pixels[r * width + x], cases[x].nearest) << "pixel " << x;
        // The last pixel is already in the palette and the others are not, hence width - 1 for
        // each row. The largest distance is that of (180, 180, 30) to (200, 200, 200): 400 + 400 +
        // 28900 = 29700.
        EXPECT_EQ(out.changed_pixels, (width - 1) * repeat);
        EXPECT_EQ(out.largest_squared_distance, 29700u);
        EXPECT_EQ(out.palette_entries, 5u);
        EXPECT_EQ(out.picture.colours[3], (rgb{0, 0, 200}));
    }
    // A palette picture's entries go the same way, each by its colour.
    pictures::decoded_png png;
    png.width = width;
    png.height = 1;
    png.colour_type = png_colour_type::palette;
    std::vector<rgb> plte;
    std::vector<uint8_t> indices;
    // Both the palette and the indices run backwards. Pixel x holds index width - 1 - x, and that
    // entry is the colour of case x, so the answers match the RGB run. A mapping that mixed up
    // index and position would fail.
    for (uint32_t x = 0; x < width; ++x)
        plte.push_back(cases[width - 1 - x].pixel), indices.push_back(uint8_t(width - 1 - x));
    png.palette = plte;
    png.rows = indices;
    const pictures::png_conversion out = pictures::convert_png(png, CHANNELS);
    ASSERT_EQ(out.error, "");
    for (uint32_t x = 0; x < width; ++x) EXPECT_EQ(out.picture.pixels[x], cases[x].nearest) << "pixel " << x;
    EXPECT_EQ(out.largest_squared_distance, 29700u);
}

// An index past PLTE is black, and black is mapped as any colour is.
TEST(picture_conversion, a_palette_index_past_its_palette_is_mapped_as_black) {
    pictures::decoded_png png;
    png.width = 3;
    png.height = 1;
    png.colour_type = png_colour_type::palette;
    const std::vector<rgb> plte = {{200, 200, 200}, {10, 10, 10}};
    const std::vector<uint8_t> indices = {0, 1, 5};
    png.palette = plte;
    png.rows = indices;
    const std::vector<rgb> target = {{250, 250, 250}, {5, 5, 5}};
    // (200, 200, 200) goes to entry 0 at 3 * 50 * 50 = 7500, the largest distance. (10, 10, 10)
    // and the black of index 5 both go to entry 1, each at 3 * 25 = 75. None match exactly, so all
    // three pixels count as changed.
    const pictures::png_conversion out = pictures::convert_png(png, target);
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.picture.pixels, (std::vector<uint8_t>{0, 1, 1}));
    EXPECT_EQ(out.changed_pixels, 3u);
    EXPECT_EQ(out.largest_squared_distance, 7500u);
}

// tRNS names a colour of as many samples as a pixel has; one of another
// count, as another decoder may give it, names none.
TEST(picture_conversion, a_transparent_colour_of_the_wrong_sample_count_is_ignored) {
    // Two RGB pixels that differ in blue alone. {5, 6, 7} makes the first transparent and not the
    // second. The shorter lists hold its leading values, so a comparison that stopped at the end
    // of the list would wrongly match.
    const std::vector<uint8_t> samples = {5, 6, 7, 5, 6, 8};
    const struct {
        std::vector<uint16_t> transparent;
        uint64_t translucent;
    } cases[] = {{{5, 6, 7}, 1}, {{5}, 0}, {{5, 6}, 0}, {{5, 6, 7, 0}, 0}, {{}, 0}};
    for (const auto& c : cases) {
        pictures::decoded_png png = rgb_rows(2, 1, samples);
        png.transparent_colour = c.transparent;
        const pictures::png_conversion out = pictures::convert_png(png);
        ASSERT_EQ(out.error, "");
        EXPECT_EQ(out.translucent_pixels, c.translucent) << c.transparent.size();
    }
}

TEST(picture_conversion, the_game_keeps_the_top_six_bits_of_each_value) {
    // 251 and 252 lie on either side of a step, 62 and 63, and 3 and 4 do the same at the bottom.
    // 128 is shown as 130, and 130 returns to the same pair, so a second pass changes nothing.
    const struct {
        uint8_t value, six_bit, shown;
    } cases[] = {{0, 0, 0},      {3, 0, 0},      {4, 1, 4},      {8, 2, 8},      {128, 32, 130},
                 {130, 32, 130}, {200, 50, 202}, {251, 62, 251}, {252, 63, 255}, {255, 63, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(pictures::to_6bit(c.value), c.six_bit) << int(c.value);
        EXPECT_EQ(pictures::vga_to_8bit(c.six_bit), c.shown) << int(c.value);
    }
    // Two colours give six bytes and zeros up to 768. The ASSERT on the size comes before the
    // ranges that start at begin() + 6.
    const std::vector<uint8_t> bytes =
        pictures::vga_palette_bytes(std::vector<rgb>{{255, 128, 3}, {4, 8, 200}});
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
              (std::vector<uint8_t>{63, 32, 0, 1, 2, 50}));
    EXPECT_TRUE(std::all_of(bytes.begin() + 6, bytes.end(), [](uint8_t v) { return v == 0; }));
}

TEST(picture_kinds, compare_tells_palettes_apart_by_every_channel) {
    scratch_dir dir;
    // Entry 2 of four, one channel changed past its low two bits.
    auto picture = [](unsigned channel, uint8_t value) {
        // Entry 2 is (70, 80, 90). A channel of 3 means that nothing is changed, which gives the
        // reference picture.
        png_picture png{3, 8, false, 4, 2, {0, 1, 2, 3, 3, 2, 1, 0}, {}, {}};
        png.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        if (channel < 3) png.palette[3 * 2 + channel] = value;
        return png;
    };
    write_png_picture(dir / "a.png", picture(3, 0));
    const std::string head = "size: 4 x 2, the same\nindices: the same\n";
    const std::string differs = "palettes: 1 entry differs in the game's 6-bit form, the first entry 2\n";
    const std::string low_bits =
        "palettes: the same in the game's 6-bit form (1 entry differs only in the low 2 bits of a colour "
        "value)\n";
    // 120 is 30 in six bits, against 17, 20 and 22 for the three channels, so each change is
    // visible. 71, 81 and 91 differ from the originals by one and keep the same six bits.
    const struct {
        const char* name;
        unsigned channel;
        uint8_t value;
        int exit_code;
        std::string says;
    } cases[] = {
        {"red", 0, 120, 1, differs},
        {"green", 1, 120, 1, differs},
        {"blue", 2, 120, 1, differs},
        {"red low bits", 0, 71, 0, low_bits},
        {"green low bits", 1, 81, 0, low_bits},
        {"blue low bits", 2, 91, 0, low_bits},
        {"same", 3, 0, 0, "palettes: the same\n"},
    };
    for (const auto& c : cases) {
        write_png_picture(dir / "b.png", picture(c.channel, c.value));
        const run_result r = run_kit({"compare", (dir / "a.png").string(), (dir / "b.png").string()});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name << ": " << r.out << r.err;
        // The whole output is compared, which also rules out a second palette line.
        EXPECT_EQ(r.out, head + c.says) << c.name;
    }
}

// A palette PNG as --palette gives all its entries, however many.
TEST(picture_kinds, pack_maps_to_every_entry_of_a_palette_png) {
    scratch_dir dir;
    auto colour = [](unsigned i) {
        return std::array<uint8_t, 3>{uint8_t(i * 6), uint8_t(255 - i * 6), 100};
    };
    // 40 entries, more than a 4-bit palette could hold, each used by one pixel of a single row.
    png_picture target{3, 8, false, 40, 1, {}, {}, {}};
    for (unsigned i = 0; i < 40; ++i) {
        target.samples.push_back(uint16_t(i));
        const auto c = colour(i);
        target.palette.insert(target.palette.end(), c.begin(), c.end());
    }
    write_png_picture(dir / "target.png", target);
    // Entries 17, 33 and 39 as the three colours. If entries late in the list were dropped, their
    // regions would move to a neighbour and the message below would not appear.
    write_png_picture(dir / "in.png", three_regions(colour(17), colour(33), colour(39)));
    run_result r = run_kit({"pack", "--palette", (dir / "target.png").string(), (dir / "in.png").string(),
                            (dir / "M.sdm").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("every pixel's colour is in the palette given"), std::string::npos) << r.err;
    r = run_kit({"unpack", (dir / "M.sdm").string(), (dir / "out.png").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const decoded_png out = read_png_fixture(dir / "out.png");
    for (auto [x, index] :
         {std::pair{0u, 17}, {399u, 17}, {400u, 33}, {799u, 33}, {800u, 39}, {WIDTH - 1, 39}})
        EXPECT_EQ(out.pixels[x], index) << "x " << x;
    // Entry 39 as the game keeps it: 234 -> 58 -> 235, 21 -> 5 -> 20, 100 -> 25 -> 101.
    EXPECT_EQ(std::vector<uint8_t>(out.palette.begin() + 3 * 39, out.palette.begin() + 3 * 40),
              (std::vector<uint8_t>{235, 20, 101}));
}

TEST(picture_kinds, preview_maps_a_picture_to_the_palette_given_as_pack_does) {
    scratch_dir dir;
    // 300 colours, more than a picture may have by itself, but --palette lifts that limit because
    // each pixel is mapped to an entry.
    write_png_picture(dir / "many.png", rgb_of_colours(WIDTH, ROWS, 300));
    const std::string jasc = "JASC-PAL\n0100\n2\n0 0 0\n252 0 8\n";
    write_file(dir / "game.pal", std::vector<uint8_t>(jasc.begin(), jasc.end()));
    const std::string palette = (dir / "game.pal").string();
    // The same view is reached in two ways: straight from the picture, and by way of a master file
    // packed with the same palette. The seven view files must be equal byte for byte.
    run_result r =
        run_kit({"preview", "--palette", palette, (dir / "many.png").string(), (dir / "a").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = run_kit({"pack", "--palette", palette, (dir / "many.png").string(), (dir / "M.sdm").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = run_kit({"preview", "--palette", palette, (dir / "M.sdm").string(), (dir / "b").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (int v = 0; v < 7; ++v) {
        const std::string name = "view-" + std::to_string(v) + ".png";
        EXPECT_EQ(read_file(dir / "a" / name), read_file(dir / "b" / name)) << name;
    }
    // Colour k is (k % 256, k / 256, 7): red up to 125 is nearer black.
    const decoded_png view = read_png_fixture(dir / "a" / "view-0.png");
    // The entries appear as the JASC-PAL file gives them: 252 stays 252, where the six-bit form
    // would show 255.
    EXPECT_EQ(std::vector<uint8_t>(view.palette.begin(), view.palette.begin() + 6),
              (std::vector<uint8_t>{0, 0, 0, 252, 0, 8}));
    // Both entries must occur and no other. Without the first two checks a picture mapped wholly
    // to one entry would pass.
    EXPECT_TRUE(std::any_of(view.pixels.begin(), view.pixels.end(), [](uint8_t p) { return p == 0; }));
    EXPECT_TRUE(std::any_of(view.pixels.begin(), view.pixels.end(), [](uint8_t p) { return p == 1; }));
    EXPECT_TRUE(std::all_of(view.pixels.begin(), view.pixels.end(), [](uint8_t p) { return p < 2; }));
}

}  // namespace
}  // namespace kit_test
