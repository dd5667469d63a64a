// PNG files of any colour type and depth for the tests, written with libpng
// directly so that the kit's own writer is not what the tests rely on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kit_test {

// palette8_short has only SHORT_PALETTE_ENTRIES colours; the others have as
// many as their depth allows.
enum class png_kind { palette8, palette8_short, palette4, gray8, gray16, rgb8, gray_alpha8 };
inline constexpr int SHORT_PALETTE_ENTRIES = 100;

// Writes a width x height picture of the kind; sample(x, y) gives each
// pixel's value (the index, or the gray or red level). Palette colour i is
// (i, 255 - i, i / 2).
void write_png_fixture(const std::filesystem::path& path, png_kind kind, uint32_t width, uint32_t height,
                       uint8_t (*sample)(uint32_t x, uint32_t y));

// A palette picture with the given indices and palette colour i = (i, 255 - i, i / 2).
void write_palette_png(const std::filesystem::path& path, uint32_t width, uint32_t height,
                       const std::vector<uint8_t>& indices);

struct decoded_png {
    uint32_t width = 0, height = 0;
    int colour_type = -1, bit_depth = 0;
    std::vector<uint8_t> pixels;   // as stored (indices for palette pictures)
    std::vector<uint8_t> palette;  // 3 bytes per entry
};
decoded_png read_png_fixture(const std::filesystem::path& path);

}  // namespace kit_test
