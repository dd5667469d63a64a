/*
 * Paints a panorama from top to bottom in four bands, sky, stands, boards and pitch, into one
 * row-major index buffer. The last three draw from one seeded generator, so extra or reordered
 * draws in one change what the later ones get. The style turns on sky dithering, more shirt
 * colours and pitch noise.
 */
#include "demo_art/plain_stadiums.h"

#include <random>

#include "stadium_files/geometry.h"

namespace demo_art {
namespace {

constexpr uint32_t HEIGHT = PLAIN_STADIUM_HEIGHT;
constexpr uint32_t WIDTH = PANORAMA_WIDTH;
constexpr uint32_t SKY_END = 150;
constexpr uint32_t STANDS_END = 300;
constexpr uint32_t BOARDS_END = 330;

constexpr uint8_t BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

std::vector<uint8_t> draw_plain_stadium(plain_style style, uint32_t seed) {
    const bool dithered = style == plain_style::dithered;
    std::mt19937 rng(seed);
    std::vector<uint8_t> pixels(std::size_t{WIDTH} * HEIGHT, 0);
    auto at = [&](uint32_t x, uint32_t y) -> uint8_t& { return pixels[std::size_t{y} * WIDTH + x]; };

    // Sky: a gradient over 16 blues, dithered or in flat bands.
    for (uint32_t y = 0; y < SKY_END; ++y)
        for (uint32_t x = 0; x < WIDTH; ++x) {
            unsigned level = y * 16 * 16 / SKY_END;  // 0..255 in sixteenths of a colour step
            unsigned step = level / 16;
            // At y = 5 level is 8 and step 0, so the matrix row's cells below 8 (4 and 6) rise to
            // 1.
            if (dithered && (level % 16) > BAYER[y % 4][x % 4]) ++step;
            at(x, y) = static_cast<uint8_t>(16 + (step > 15 ? 15 : step));
        }
    // Stands: tiers of spectators in a handful of shirt colours, pillars.
    std::uniform_int_distribution<int> shirt(0, dithered ? 23 : 5);
    // Blocks are 2 x 2, so WIDTH must be even or a row's last block spills into the next row.
    for (uint32_t y = SKY_END; y < STANDS_END; y += 2)
        for (uint32_t x = 0; x < WIDTH; x += 2) {
            // Drawn even where 40 replaces it, so pillars and tier lines do not shift the random
            // sequence.
            uint8_t c = static_cast<uint8_t>(64 + shirt(rng));
            bool tier_line = (y - SKY_END) % 12 < 2;
            bool pillar = x % 160 < 6;
            if (tier_line || pillar) c = 40;
            for (uint32_t dy = 0; dy < 2; ++dy)
                for (uint32_t dx = 0; dx < 2; ++dx) at(x + dx, y + dy) = c;
        }
    // Boards: coloured panels with repeated glyphs.
    uint8_t glyphs[8][7];
    for (auto& g : glyphs)
        for (auto& row : g) row = static_cast<uint8_t>(rng() & 0x1F);
    for (uint32_t x = 0; x < WIDTH; ++x) {
        uint32_t panel = x / 140;
        uint8_t ground = static_cast<uint8_t>(100 + panel % 5);
        for (uint32_t y = STANDS_END; y < BOARDS_END; ++y) {
            uint32_t gy = (y - STANDS_END - 10);
            uint32_t gx = x % 140;
            bool ink = false;
            // The 96 columns hold 16 cells of 6, the sixth column being the gap.
            if (y >= STANDS_END + 10 && gy < 7 && gx >= 20 && gx < 116) {
                const uint8_t* g = glyphs[(panel * 3 + (gx - 20) / 6) % 8];
                unsigned col = (gx - 20) % 6;
                ink = col < 5 && ((g[gy] >> col) & 1);
            }
            at(x, y) = ink ? uint8_t{15} : ground;
        }
    }
    // Pitch: mown stripes that lean with the perspective, a white line.
    std::uniform_int_distribution<int> noise(0, 7);
    for (uint32_t y = BOARDS_END; y < HEIGHT; ++y)
        for (uint32_t x = 0; x < WIDTH; ++x) {
            // The product is unsigned; casting before the division recovers its sign: y = 479, x =
            // 0 gives -83440 / 300 = -278.
            int lean = static_cast<int>((y - BOARDS_END) * (static_cast<int>(x) - 560)) / 300;
            // Adding 4000 keeps the sum positive; truncation toward zero would otherwise widen the
            // stripe around 0.
            int stripe = ((static_cast<int>(x) + lean + 4000) / 70) % 2;
            int c = 200 + stripe * 4;
            if (dithered) {
                int n = noise(rng);
                if (n == 0) c -= 1;
                if (n == 1) c += 1;
            }
            if (y == 400 || y == 401) c = 15;
            at(x, y) = static_cast<uint8_t>(c);
        }
    return pixels;
}

}  // namespace demo_art
