#include "kit/panorama_map.h"

#include <string>

#include "demo_art/bitmap_font.h"
#include "stadium_files/geometry.h"

namespace kit {

namespace {

constexpr int FRAME_WIDTH = 2;
constexpr int LABEL_SCALE = 2;
constexpr int LABEL_PAD = 3;
constexpr int UPPER_TOP = BAND_FIRST_ROW;  // views whose label goes at the top

// One colour per view, bright enough to show on any stadium.
constexpr pictures::rgb FRAME_COLOURS[VIEW_COUNT] = {
    {255, 64, 64},  {255, 200, 0},   {64, 224, 64}, {0, 200, 255},
    {255, 96, 255}, {255, 255, 255}, {255, 140, 0},
};
constexpr pictures::rgb LABEL_BACKGROUND{16, 16, 16};

}  // namespace

rgb_picture draw_panorama_map(std::span<const uint8_t> band, const pictures::palette& colours) {
    constexpr int width = static_cast<int>(PANORAMA_WIDTH), height = static_cast<int>(BAND_ROWS);
    rgb_picture map(PANORAMA_WIDTH, BAND_ROWS);
    auto put = [&](int x, int y, pictures::rgb c) { map.put(x, y, c); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) put(x, y, colours[band[size_t(y) * PANORAMA_WIDTH + size_t(x)]]);

    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const int left = view_left_column[v], top = view_top_row[v] - static_cast<int>(BAND_FIRST_ROW);
        const int right = left + static_cast<int>(VIEW_WIDTH), bottom = top + static_cast<int>(VIEW_HEIGHT);
        const pictures::rgb frame = FRAME_COLOURS[v];
        for (int t = 0; t < FRAME_WIDTH; ++t) {
            for (int x = left; x < right; ++x) put(x, top + t, frame), put(x, bottom - 1 - t, frame);
            for (int y = top; y < bottom; ++y) put(left + t, y, frame), put(right - 1 - t, y, frame);
        }
        // Views of the upper row are labelled at their top, the lower ones at
        // their bottom, so that no label sits inside another view's frame edge.
        const std::string label = "VIEW " + std::to_string(v);
        const int label_width = demo_art::text_width(label, LABEL_SCALE) + 2 * LABEL_PAD;
        const int label_height = static_cast<int>(demo_art::GLYPH_HEIGHT) * LABEL_SCALE + 2 * LABEL_PAD;
        const int box_left = left + FRAME_WIDTH;
        const int box_top =
            view_top_row[v] == UPPER_TOP ? top + FRAME_WIDTH : bottom - FRAME_WIDTH - label_height;
        for (int y = 0; y < label_height; ++y)
            for (int x = 0; x < label_width; ++x) put(box_left + x, box_top + y, LABEL_BACKGROUND);
        demo_art::draw_text(label, box_left + LABEL_PAD, box_top + LABEL_PAD, LABEL_SCALE,
                            [&](int x, int y) { put(x, y, frame); });
    }
    return map;
}

}  // namespace kit
