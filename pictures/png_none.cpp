// PNG in a build without libpng: every picture read or write says so.
#include "pictures/png_io.h"

namespace pictures {

bool png_supported() {
    return false;
}

png_conversion read_png_picture(std::span<const uint8_t>, std::span<const rgb>, uint64_t) {
    png_conversion failed;
    failed.error = NO_PNG_SUPPORT;
    return failed;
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
