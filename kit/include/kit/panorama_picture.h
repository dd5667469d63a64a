// A panorama picture as pack, demo and preview take it: a PNG of palette
// indices PANORAMA_WIDTH wide and at least BAND_END_ROW rows high, with the
// colours it carries in the game's palette form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kit {

struct panorama_picture {
    uint32_t rows = 0;
    std::vector<uint8_t> pixels;        // PANORAMA_WIDTH indices per row
    std::vector<uint8_t> game_palette;  // 768 bytes of 6-bit values; empty for grayscale
};

// Returns an error text ("" on success) that says what was found.
std::string load_panorama_picture(const std::string& path, panorama_picture& out);
// The same from a PNG already read (standard input cannot be read twice).
std::string panorama_from_png(std::span<const uint8_t> png, panorama_picture& out);

}  // namespace kit
