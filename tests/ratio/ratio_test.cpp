// How close the default level comes to the shortest stream the format
// allows, on pictures the project draws itself: the demo stadium and the
// plain drawn and dithered stadiums, cut into the tool's views and packed as
// the tool packs them. The optimum of each view is a property of the view
// and the format alone (bench/reference computes it, too slowly for this
// build); it is written down here, and the pictures' bytes are pinned so
// that a change of the art shows as such and not as a change of the ratio.
//
// The bounds are today's ratios plus half a percent: a parse or match finder
// change that loses 1 % fails. Recompute the optimum with packed_optimum
// (see bench/README.md) when the art changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "demo_art/demo_picture.h"
#include "demo_art/plain_stadiums.h"
#include "packed_stream.hpp"
#include "stadium_files/view_cutter.h"

namespace {

struct picture_case {
    const char* name;
    std::vector<uint8_t> (*draw)();
    uint32_t fingerprint;                // of the panorama's bytes
    uint32_t optimum_bytes[VIEW_COUNT];  // binary literals, 4096-byte dictionary
    double max_ratio;                    // of the seven views' sum
};

uint32_t fingerprint(const std::vector<uint8_t>& bytes) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (const uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

const picture_case PICTURES[] = {
    {"demo",
     [] { return demo_art::draw_demo_panorama(); },
     0xd2812595u,
     {10244, 10214, 10202, 9986, 12601, 12729, 12810},
     1.0071 + 0.005},
    {"drawn",
     [] { return demo_art::draw_plain_stadium(demo_art::plain_style::drawn, 1); },
     0x1fdbc79du,
     {6003, 6137, 6124, 5979, 3327, 3223, 3328},
     1.0031 + 0.005},
    {"dithered",
     [] { return demo_art::draw_plain_stadium(demo_art::plain_style::dithered, 2); },
     0xef7bc6c5u,
     {10281, 10379, 10420, 10298, 12488, 12410, 12494},
     1.0045 + 0.005},
};

TEST(default_level_ratio, stays_near_the_optimum_on_the_projects_own_pictures) {
    for (const picture_case& c : PICTURES) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> panorama = c.draw();
        ASSERT_EQ(fingerprint(panorama), c.fingerprint) << "the picture changed: recompute its optimum";
        uint64_t ours = 0, optimum = 0;
        for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
            std::vector<uint8_t> view(VIEW_BYTES);
            cut_table_view(panorama.data() + BAND_START_OFFSET, v, view.data());
            const packed::result r =
                packed::compress_bytes(view, packed::LITERALS_BINARY, packed::DEFAULT_DICTIONARY_SIZE);
            ASSERT_EQ(r.code, packed::status::ok) << "view " << v;
            const std::size_t size = r.bytes.size();
            EXPECT_GE(size, c.optimum_bytes[v]) << "view " << v << " beat the optimum: the figure is wrong";
            ours += size;
            optimum += c.optimum_bytes[v];
        }
        const double ratio = static_cast<double>(ours) / static_cast<double>(optimum);
        std::printf("%s: %llu bytes, optimum %llu, ratio %.4f (at most %.4f)\n", c.name,
                    static_cast<unsigned long long>(ours), static_cast<unsigned long long>(optimum), ratio,
                    c.max_ratio);
        EXPECT_LE(ratio, c.max_ratio);
    }
}

}  // namespace

// Each level is to be worth its time: none writes more than the level
// below it, over the same pictures.
TEST(level_sizes, fall_from_level_to_level_on_the_projects_own_pictures) {
    std::vector<std::vector<uint8_t>> views;
    for (const picture_case& c : PICTURES) {
        const std::vector<uint8_t> panorama = c.draw();
        for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
            views.emplace_back(VIEW_BYTES);
            cut_table_view(panorama.data() + BAND_START_OFFSET, v, views.back().data());
        }
    }
    uint64_t before = UINT64_MAX;
    for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level) {
        uint64_t total = 0;
        for (const auto& view : views) {
            const packed::result r =
                packed::compress_bytes(view, packed::LITERALS_BINARY, packed::DEFAULT_DICTIONARY_SIZE, level);
            ASSERT_EQ(r.code, packed::status::ok) << "level " << level;
            total += r.bytes.size();
        }
        std::printf("level %d: %llu bytes\n", level, static_cast<unsigned long long>(total));
        EXPECT_LE(total, before) << "level " << level << " writes more than level " << level - 1;
        before = total;
    }
}
