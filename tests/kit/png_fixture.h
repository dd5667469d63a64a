// PNG files of any colour type and depth for the tests, written with libpng
// directly so that the kit's own writer is not what the tests rely on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kit_test {

// A 6-bit palette value as the kit shows it in 8 bits (63 is 255), worked
// out here so that the fixtures' expected colours do not come from the
// conversions they test.
inline uint8_t shown_8bit(unsigned six_bit) {
    return static_cast<uint8_t>((six_bit * 255 + 31) / 63);
}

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

// A PNG of any colour type, bit depth and interlacing, given by its samples.
struct png_picture {
    int colour_type = 3;  // as in the header: 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    int bit_depth = 8;
    bool interlaced = false;
    uint32_t width = 0, height = 0;
    std::vector<uint16_t> samples;       // row after row, each pixel's channels, at bit_depth
    std::vector<uint8_t> palette;        // PLTE, 3 bytes per entry
    std::vector<uint8_t> palette_alpha;  // tRNS of a palette picture
};
void write_png_picture(const std::filesystem::path& path, const png_picture& picture);

struct decoded_png {
    uint32_t width = 0, height = 0;
    int colour_type = -1, bit_depth = 0;
    std::vector<uint8_t> pixels;   // as stored (indices for palette pictures)
    std::vector<uint8_t> palette;  // 3 bytes per entry
};
decoded_png read_png_fixture(const std::filesystem::path& path);

}  // namespace kit_test
