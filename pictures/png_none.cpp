// PNG in a build without libpng: every picture read or write says so.
#include "pictures/png_io.h"

namespace pictures {

bool png_supported() {
    return false;
}

std::string read_indexed_png(std::span<const uint8_t>, indexed_picture& out) {
    out = indexed_picture{};
    return NO_PNG_SUPPORT;
}

std::string read_png_palette(std::span<const uint8_t>, std::vector<rgb>& entries) {
    entries.clear();
    return NO_PNG_SUPPORT;
}

std::string write_indexed_png(uint32_t, uint32_t, std::span<const uint8_t>, const palette&,
                              std::vector<uint8_t>& out) {
    out.clear();
    return NO_PNG_SUPPORT;
}

std::string write_rgb_png(uint32_t, uint32_t, std::span<const uint8_t>, std::vector<uint8_t>& out) {
    out.clear();
    return NO_PNG_SUPPORT;
}

}  // namespace pictures
