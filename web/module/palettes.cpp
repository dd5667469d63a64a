// Palettes: from a palette file, from a picture (pictures.cpp), or none
// (grayscale).
#include "palettes.h"

#include <emscripten.h>

#include "outputs.h"
#include "pictures/palette.h"

void keep_game_palette(std::span<const uint8_t> six_bit) {
    output(output_kind::palette).assign(six_bit.begin(), six_bit.end());
    pictures::palette colours;
    pictures::parse_palette(six_bit, colours);
    keep_colours(colours);
}

void keep_grayscale() {
    output(output_kind::palette).clear();
    keep_colours(pictures::grayscale_palette());
}

extern "C" {

// A palette file's bytes. Null on success, else what is wrong.
EMSCRIPTEN_KEEPALIVE const char* studio_read_palette(const uint8_t* bytes, uint32_t size) {
    pictures::palette colours;
    pictures::palette_kind kind;
    if (std::string fault = pictures::parse_palette(std::span(bytes, size), colours, &kind); !fault.empty())
        return fault_text(fault + ".");
    if (kind == pictures::palette_kind::vga_6bit)
        keep_game_palette(std::span(bytes, size));
    else
        keep_game_palette(pictures::vga_palette_bytes(colours));
    return nullptr;
}

EMSCRIPTEN_KEEPALIVE void studio_grayscale() {
    keep_grayscale();
}

}  // extern "C"
