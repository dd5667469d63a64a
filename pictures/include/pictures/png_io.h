// PNG in and out through libpng, on memory (png_io.cpp; png_none.cpp in
// a build without libpng), and the PNG header read by hand (png_header.cpp).
// What a picture read becomes is convert_png's (pictures/png_conversion.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pictures/indexed_picture.h"
#include "pictures/palette.h"
#include "pictures/picture_limits.h"
#include "pictures/png_conversion.h"

namespace pictures {

// Whether this build reads and writes PNG (it does when libpng was found).
// Without it the four functions after the next three say so in their error
// text; the next three work in every build.
bool png_supported();
inline constexpr const char* NO_PNG_SUPPORT = "this build has no PNG support";

// Whether bytes start with the PNG signature.
bool looks_like_png(std::span<const uint8_t> bytes);

// "1120 x 480, 8-bit palette" from the header of a PNG; "" when bytes hold
// no readable header.
std::string describe_png(std::span<const uint8_t> bytes);

// "palette", "RGB", ... for a PNG colour type.
const char* png_colour_type_name(int colour_type);

// Decodes a PNG and converts it by the rules of convert_png, mapped to
// target when that is given, a row at a time (png_row_converter): it costs
// the picture's indices and a few rows, an interlaced picture its decoded
// size besides. Refused from its header: what png_header_problem refuses,
// with max_decoded_bytes as the cap, and a picture whose pixel data is too
// short to unpack to the rows the header claims.
png_conversion read_png_picture(std::span<const uint8_t> bytes, std::span<const rgb> target = {},
                                uint64_t max_decoded_bytes = MAX_DECODED_PICTURE_BYTES);

// The palette (PLTE) of a palette PNG of any bit depth, as many entries as
// it holds; the pixels are not read. Returns an error text ("" on success)
// that says what was found when the picture has no palette.
std::string read_png_palette(std::span<const uint8_t> bytes, std::vector<rgb>& entries);

// An 8-bit palette PNG with all 256 colours.
std::string write_indexed_png(uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                              const palette& colours, std::vector<uint8_t>& out);

// An 8-bit RGB PNG; pixels hold width * height * 3 bytes.
std::string write_rgb_png(uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                          std::vector<uint8_t>& out);

}  // namespace pictures
