// A panorama picture as pack, demo and preview take it: a PNG
// PANORAMA_WIDTH wide and at least BAND_END_ROW rows high, converted to
// palette indices (pictures/png_conversion.h), with the colours it carries
// in the game's palette form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pictures/palette.h"

namespace kit {

struct panorama_picture {
    uint32_t rows = 0;
    std::vector<uint8_t> pixels;        // PANORAMA_WIDTH indices per row
    std::vector<uint8_t> game_palette;  // 768 bytes of 6-bit values; empty for grayscale
    // The palette entries the picture defines, and how many of them the
    // game's 6-bit form changes.
    unsigned palette_entries = 0;
    unsigned six_bit_changes = 0;
    // What the conversion did, one line each (pictures::png_conversion).
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
};

// Returns an error text ("" on success) that says what was found. With
// target given, every pixel is mapped to its nearest colour.
std::string load_panorama_picture(const std::string& path, panorama_picture& out,
                                  std::span<const pictures::rgb> target = {});
// The same from a PNG already read (standard input cannot be read twice).
std::string panorama_from_png(std::span<const uint8_t> png, panorama_picture& out,
                              std::span<const pictures::rgb> target = {});

}  // namespace kit
