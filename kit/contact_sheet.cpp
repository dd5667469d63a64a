/*
 * Draws the views as one RGB picture: two rows of labelled, framed cells, the first four views
 * above and the rest centred below. rgb_picture keeps three bytes a pixel, row after row, and its
 * put drops points that fall outside. make_contact_sheet starts from a plain background, then lays
 * each cell's label, frame and palette-mapped pixels over it.
 */
#include "kit/contact_sheet.h"

#include <string>

#include "demo_art/bitmap_font.h"

namespace kit {

namespace {

constexpr int GAP = 16;
constexpr int LABEL_SCALE = 2;
constexpr int LABEL_HEIGHT = static_cast<int>(demo_art::GLYPH_HEIGHT) * LABEL_SCALE + 10;
constexpr int UPPER_VIEWS = 4;  // views 0-3 share the top row of the panorama
constexpr int CELL_HEIGHT = LABEL_HEIGHT + static_cast<int>(VIEW_HEIGHT);
constexpr int SHEET_WIDTH = UPPER_VIEWS * static_cast<int>(VIEW_WIDTH) + (UPPER_VIEWS + 1) * GAP;
constexpr int SHEET_HEIGHT = 2 * CELL_HEIGHT + 3 * GAP;

constexpr pictures::rgb BACKGROUND{34, 38, 46};
constexpr pictures::rgb FRAME{90, 96, 108};
constexpr pictures::rgb LABEL{235, 235, 225};

}  // namespace

rgb_picture::rgb_picture(uint32_t w, uint32_t h, pictures::rgb fill) : width(w), height(h) {
    pixels.resize(size_t{w} * h * 3);
    for (size_t i = 0; i < pixels.size(); i += 3)
        pixels[i] = fill.r, pixels[i + 1] = fill.g, pixels[i + 2] = fill.b;
}

void rgb_picture::put(int x, int y, pictures::rgb c) {
    // The signs are tested before the casts to size_t, where -1 would become a huge index.
    if (x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(height)) return;
    uint8_t* p = &pixels[(size_t(y) * width + size_t(x)) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

rgb_picture make_contact_sheet(const std::array<std::vector<uint8_t>, VIEW_COUNT>& views,
                               const pictures::palette& colours) {
    rgb_picture sheet(SHEET_WIDTH, SHEET_HEIGHT, BACKGROUND);
    auto put = [&](int x, int y, pictures::rgb c) { sheet.put(x, y, c); };

    const int lower_views = static_cast<int>(VIEW_COUNT) - UPPER_VIEWS;
    // Splits the width left over by the lower row in two. With seven views, three stand below, and
    // for a view width W the indent is (4W + 80 - 3W - 32) / 2 = W / 2 + 24.
    const int lower_indent =
        (SHEET_WIDTH - lower_views * static_cast<int>(VIEW_WIDTH) - (lower_views - 1) * GAP) / 2;
    for (int v = 0; v < static_cast<int>(VIEW_COUNT); ++v) {
        const bool upper = v < UPPER_VIEWS;
        const int column = upper ? v : v - UPPER_VIEWS;
        const int left = (upper ? GAP : lower_indent) + column * (static_cast<int>(VIEW_WIDTH) + GAP);
        const int top = GAP + (upper ? 0 : CELL_HEIGHT + GAP);
        demo_art::draw_text("VIEW " + std::to_string(v), left, top + 2, LABEL_SCALE,
                            [&](int x, int y) { put(x, y, LABEL); });

        const int image_top = top + LABEL_HEIGHT;
        // Running from -1 to VIEW_WIDTH puts the frame one pixel outside the picture, with closed
        // corners. It takes its room from GAP and from the label's last row.
        for (int x = -1; x <= static_cast<int>(VIEW_WIDTH); ++x) {
            put(left + x, image_top - 1, FRAME);
            put(left + x, image_top + static_cast<int>(VIEW_HEIGHT), FRAME);
        }
        for (int y = -1; y <= static_cast<int>(VIEW_HEIGHT); ++y) {
            put(left - 1, image_top + y, FRAME);
            put(left + static_cast<int>(VIEW_WIDTH), image_top + y, FRAME);
        }
        const std::vector<uint8_t>& view = views[size_t(v)];
        // A shorter view would be read past its end below. Its cell keeps the label and frame
        // around plain background.
        if (view.size() != VIEW_BYTES) continue;
        for (int y = 0; y < static_cast<int>(VIEW_HEIGHT); ++y)
            for (int x = 0; x < static_cast<int>(VIEW_WIDTH); ++x)
                put(left + x, image_top + y, colours[view[size_t(y) * VIEW_WIDTH + size_t(x)]]);
    }
    return sheet;
}

}  // namespace kit
