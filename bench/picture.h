// Pictures as the tool sees them: one palette index per pixel, row after row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct picture {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Reads an 8-bit palette PNG; the indices are kept as they are. Returns
// false (and a reason in `error`) for anything else.
bool read_palette_png(const std::string& path, picture& out, std::string& error);

// The 64,000-byte views the tool cuts from a panorama, in view order.
std::vector<std::vector<uint8_t>> cut_views(const picture& panorama);

}  // namespace bench
