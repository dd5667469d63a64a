// The parts of PNG the kit reads without libpng: the signature and the
// header chunk, so that every build can name a PNG file.
#include <cstring>

#include "pictures/png_io.h"

namespace pictures {

namespace {

constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Colour types of the PNG header.
constexpr int GRAY = 0;
constexpr int RGB = 2;
constexpr int PALETTE = 3;
constexpr int GRAY_ALPHA = 4;
constexpr int RGB_ALPHA = 6;

}  // namespace

bool looks_like_png(std::span<const uint8_t> bytes) {
    return bytes.size() >= sizeof SIGNATURE && std::memcmp(bytes.data(), SIGNATURE, sizeof SIGNATURE) == 0;
}

const char* png_colour_type_name(int colour_type) {
    switch (colour_type) {
        case GRAY:
            return "grayscale";
        case PALETTE:
            return "palette";
        case RGB:
            return "RGB";
        case RGB_ALPHA:
            return "RGB with alpha";
        case GRAY_ALPHA:
            return "grayscale with alpha";
    }
    return "unknown colour type";
}

std::string describe_png(std::span<const uint8_t> bytes) {
    // The signature, then IHDR: length, type, width, height, depth, colour type.
    constexpr size_t IHDR_END = 8 + 8 + 10;
    if (!looks_like_png(bytes) || bytes.size() < IHDR_END || std::memcmp(&bytes[12], "IHDR", 4) != 0)
        return "";
    auto be32 = [&](size_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
               bytes[at + 3];
    };
    return std::to_string(be32(16)) + " x " + std::to_string(be32(20)) + ", " + std::to_string(bytes[24]) +
           "-bit " + png_colour_type_name(bytes[25]);
}

}  // namespace pictures
