// Palettes: from a picture's PLTE, from a palette file, or none (grayscale).
// PALETTE receives the game's 6-bit form, COLOURS what the page paints with.
#include <emscripten.h>

#include <algorithm>
#include <span>
#include <vector>

#include "outputs.h"
#include "pictures/palette.h"

namespace {

void keep_game_form(std::span<const uint8_t> six_bit) {
    output(PALETTE).assign(six_bit.begin(), six_bit.end());
    pictures::palette colours;
    pictures::parse_palette(six_bit, colours);
    keep_colours(colours);
}

}  // namespace

extern "C" {

// A picture's PLTE: entries x (red, green, blue) of 8 bits.
EMSCRIPTEN_KEEPALIVE void studio_palette_from_png(const uint8_t* plte, uint32_t entries) {
    std::vector<pictures::rgb> colours(std::min<uint32_t>(entries, 256));
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = {plte[3 * i], plte[3 * i + 1], plte[3 * i + 2]};
    keep_game_form(pictures::vga_palette_bytes(colours));
}

// A palette file's bytes. Null on success, else what is wrong.
EMSCRIPTEN_KEEPALIVE const char* studio_read_palette(const uint8_t* bytes, uint32_t size) {
    pictures::palette colours;
    pictures::palette_kind kind;
    if (std::string fault = pictures::parse_palette(std::span(bytes, size), colours, &kind); !fault.empty())
        return fault_text(fault + ".");
    if (kind == pictures::palette_kind::vga_6bit)
        keep_game_form(std::span(bytes, size));
    else
        keep_game_form(pictures::vga_palette_bytes(colours));
    return nullptr;
}

EMSCRIPTEN_KEEPALIVE void studio_grayscale() {
    output(PALETTE).clear();
    keep_colours(pictures::grayscale_palette());
}

}  // extern "C"
