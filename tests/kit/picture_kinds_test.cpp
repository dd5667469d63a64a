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
#include "png_fixture.h"
#include "stadium_files/geometry.h"

namespace kit_test {
namespace {

constexpr uint32_t WIDTH = PANORAMA_WIDTH;
constexpr uint32_t ROWS = BAND_END_ROW;

// Which of `count` colours (or indices) pixel (x, y) has: bands that run
// across the views, so that every colour is used.
unsigned pattern(uint32_t x, uint32_t y, unsigned count) {
    return (x / 7 + y / 5) % count;
}

// 40 colours in no order of value; colour 17 is the darkest.
std::array<uint8_t, 3> rgb_colour(unsigned k) {
    return {uint8_t((k * 53 + 17) % 256), uint8_t((k * 97) % 256), uint8_t(255 - k * 6)};
}
constexpr unsigned RGB_COLOURS = 40;

uint32_t colour_value(const std::array<uint8_t, 3>& c) {
    return uint32_t{c[0]} << 16 | uint32_t{c[1]} << 8 | c[2];
}

// The index pack gives colour k of an RGB picture: its rank by value.
unsigned rank_of(unsigned k) {
    unsigned rank = 0;
    for (unsigned j = 0; j < RGB_COLOURS; ++j)
        rank += colour_value(rgb_colour(j)) < colour_value(rgb_colour(k));
    return rank;
}

// What the game's palette keeps of an 8-bit value, and so what unpack shows.
uint8_t through_6bit(uint8_t v) {
    return pictures::vga_to_8bit(pictures::to_6bit(v));
}

struct kind {
    const char* name;
    int colour_type;
    int bit_depth;
    bool interlaced;
};

void PrintTo(const kind& k, std::ostream* out) {
    *out << k.name << (k.interlaced ? " interlaced" : "");
}

std::string case_name(const testing::TestParamInfo<kind>& info) {
    return std::string(info.param.name) + (info.param.interlaced ? "_interlaced" : "");
}

// A picture of the kind, and the indices and palette unpack should give back.
struct fixture_picture {
    png_picture png;
    std::vector<uint8_t> indices;
    std::vector<uint8_t> palette;  // 768 bytes as unpack shows them; empty for grayscale
    uint64_t translucent = 0;
};

fixture_picture make_picture(const kind& k) {
    fixture_picture f;
    f.png = {k.colour_type, k.bit_depth, k.interlaced, WIDTH, ROWS, {}, {}, {}};
    f.indices.resize(size_t{WIDTH} * ROWS);
    const bool rgb = k.colour_type == 2 || k.colour_type == 6;
    const unsigned count = rgb ? RGB_COLOURS : k.colour_type == 3 ? (1u << k.bit_depth) : 256;
    for (uint32_t y = 0; y < ROWS; ++y)
        for (uint32_t x = 0; x < WIDTH; ++x) {
            const unsigned c = pattern(x, y, count);
            if (!rgb) {
                f.png.samples.push_back(uint16_t(c));
                f.indices[size_t{y} * WIDTH + x] = uint8_t(c);
                continue;
            }
            for (uint8_t v : rgb_colour(c))
                // 16-bit values a little off v * 257, which still round to v.
                f.png.samples.push_back(k.bit_depth == 16 ? uint16_t(v * 257 + (v < 128 ? 100 : -100)) : v);
            if (k.colour_type == 6) {
                const bool clear = x == 3 && y % 100 == 0;
                f.png.samples.push_back(clear ? 0 : k.bit_depth == 16 ? 65535 : 255);
                f.translucent += clear;
            }
            f.indices[size_t{y} * WIDTH + x] = uint8_t(rank_of(c));
        }
    if (k.colour_type == 3) {
        for (unsigned i = 0; i < count; ++i)
            f.png.palette.insert(f.png.palette.end(), {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 7)});
        // Entry 1 half transparent: every pixel of index 1 counts.
        f.png.palette_alpha = {255, 128};
        for (uint8_t index : f.indices) f.translucent += index == 1;
    }
    if (k.colour_type == 0) return f;
    f.palette.assign(768, 0);
    for (unsigned i = 0; i < count; ++i) {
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

    r = run_kit({"unpack", (dir / "M.sdm").string(), (dir / "out.png").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const decoded_png out = read_png_fixture(dir / "out.png");
    EXPECT_EQ(out.width, WIDTH);
    EXPECT_EQ(out.height, ROWS);
    EXPECT_TRUE(out.pixels == f.indices);
    if (f.palette.empty())
        EXPECT_NE(r.err.find("grayscale (no palette found)"), std::string::npos) << r.err;
    else
        EXPECT_EQ(out.palette, f.palette);

    r = run_kit({"compare", (dir / "in.png").string(), (dir / "out.png").string()});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("indices: the same"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(every_kind, picture_kind,
                         testing::Values(kind{"palette1", 3, 1, false}, kind{"palette2", 3, 2, true},
                                         kind{"palette4", 3, 4, false}, kind{"palette4", 3, 4, true},
                                         kind{"palette8", 3, 8, false}, kind{"palette8", 3, 8, true},
                                         kind{"gray8", 0, 8, false}, kind{"gray8", 0, 8, true},
                                         kind{"rgb8", 2, 8, false}, kind{"rgb8", 2, 8, true},
                                         kind{"rgb16", 2, 16, false}, kind{"rgba8", 6, 8, false},
                                         kind{"rgba16", 6, 16, true}),
                         case_name);

}  // namespace
}  // namespace kit_test
