// From a decoded PNG, as any decoder gives it (libpng in the kit, the page's
// decoder in the studio), to the palette indices the game's files hold:
// one set of rules, and one set of messages, for both.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pictures/indexed_picture.h"
#include "pictures/palette.h"

namespace pictures {

// The colour types of a PNG header, numbered as the file numbers them.
enum class png_colour_type : uint8_t {
    grayscale = 0,
    rgb = 2,
    palette = 3,
    grayscale_alpha = 4,
    rgb_alpha = 6
};

// A PNG as it stands after decoding, before any conversion: the header's
// facts, the pixels unfiltered and de-interlaced, and the PLTE and tRNS
// chunks. Nothing is owned; the spans stay the caller's.
struct decoded_png {
    uint32_t width = 0;
    uint32_t height = 0;
    unsigned bit_depth = 8;  // 1, 2, 4, 8 or 16, as in the header
    png_colour_type colour_type = png_colour_type::palette;

    // Samples of 1 to 8 bits (bit_depth <= 8): row after row, each row
    // starting on a new byte, samples below 8 bits packed from the high
    // bit down, as in the file. A pixel has 1 to 4 samples by colour type.
    std::span<const uint8_t> rows;
    // Samples of 16 bits (bit_depth == 16): row after row, as numbers.
    std::span<const uint16_t> wide_rows;

    std::span<const rgb> palette;  // PLTE, as many entries as it holds
    // tRNS of a palette picture: the alpha of the first palette entries.
    std::span<const uint8_t> palette_alpha;
    // tRNS of a grayscale (1 sample) or RGB (3 samples) picture: the one
    // colour shown transparent, in samples of bit_depth bits.
    std::span<const uint16_t> transparent_colour;
};

// What became of a PNG. On failure error says what was found and what to
// do, and the rest is empty.
struct png_conversion {
    std::string error;
    indexed_picture picture;
    // The entries of picture.colours that the picture (or the palette it
    // was mapped to) defines: PLTE's count, the colours of an RGB picture,
    // 256 for grayscale. The entries after them are black.
    unsigned palette_entries = 0;
    // Pixels whose alpha was not fully opaque; taken as opaque.
    uint64_t translucent_pixels = 0;
    // With a palette to map to: pixels whose colour changed, and the
    // largest squared 8-bit RGB distance from a pixel's colour to its new one.
    uint64_t changed_pixels = 0;
    uint32_t largest_squared_distance = 0;
    // One line each, for the user. warnings: what the game cannot show
    // (alpha, taken as opaque); notes: what was done on the way (16-bit
    // samples reduced, a palette made from the colours, the mapping to a
    // palette). The kit prints them on stderr; the studio shows them.
    std::vector<std::string> warnings;
    std::vector<std::string> notes;
};

// Converts a decoded PNG to indices:
// - palette pictures of 1, 2, 4 or 8 bits: the indices as stored, the
//   colours of PLTE;
// - 8-bit grayscale: the values taken as indices, picture.from_grayscale
//   set, a gray ramp as colours;
// - RGB and RGBA of 8 or 16 bits (16-bit samples rounded to the nearest
//   8-bit value) with at most 256 distinct colours: an exact palette of
//   those colours in ascending order of their value 0xRRGGBB, and indices
//   into it; more colours is an error that names the count;
// - anything else (grayscale of other depths, grayscale with alpha): an
//   error naming what was found and what is taken (png_header_problem).
// Alpha other than fully opaque (an alpha channel, or tRNS) is counted in
// translucent_pixels and warned of: the game has no transparency.
//
// With target given (1 to 256 entries), every pixel is instead given the
// index of the nearest colour of target (squared 8-bit RGB distance, ties to
// the lower index), however many colours it has, and picture.colours
// becomes target. Grayscale values are indices already: they are kept, and
// only the colours become target's.
//
// Refused before any pixel is looked at: what png_header_problem refuses,
// and rows shorter than the header says.
png_conversion convert_png(const decoded_png& png, std::span<const rgb> target = {});

// What is wrong with a PNG of this header for convert_png, "" when nothing
// is: a kind it does not take, or a size beyond the caps
// (pictures/picture_limits.h). A decoder may ask this before it takes
// memory for the pixels.
std::string png_header_problem(uint32_t width, uint32_t height, unsigned bit_depth,
                               png_colour_type colour_type);

// "8-bit palette", "16-bit RGB with alpha": a PNG's kind as messages name it.
std::string png_kind_name(unsigned bit_depth, png_colour_type colour_type);

// The entries of colours that the game's 6-bit form does not hold exactly:
// those with a value v for which vga_to_8bit(to_6bit(v)) != v, so that the
// game shows another colour than the picture's.
unsigned six_bit_changes(std::span<const rgb> colours);

// The line that says so: "12 of 37 palette entries change in the game's
// 6-bit form (...)", or "" when changed is 0.
std::string six_bit_note(unsigned changed, unsigned entries);

}  // namespace pictures
