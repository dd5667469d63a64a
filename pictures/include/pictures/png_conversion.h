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
#include "pictures/picture_limits.h"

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
// do, and the rest is empty, but for the picture's width and height once
// its header was taken, and too_many_colours: so that a caller can tell a
// picture's every problem of shape at once.
struct png_conversion {
    std::string error;
    // The distinct colours of an RGB picture refused for having more than
    // 256, counted in full; 0 otherwise.
    uint32_t too_many_colours = 0;
    // The bytes of samples the header's rows hold (png_decoded_bytes), also
    // when the header is refused.
    uint64_t decoded_bytes = 0;
    // "8-bit RGB": the picture's kind (png_kind_name), once its header was taken.
    std::string kind;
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

// The same, a row at a time as a decoder delivers them: only the indices
// (one byte a pixel) are kept, never the rows. Give it the header's facts
// and the PLTE and tRNS chunks (the rows of png are not read), then each row
// in turn, then finish.
class png_row_converter {
  public:
    // reserve_pixels: how many indices to take memory for at once, at most
    // the picture's (a decoder that knows the file ends sooner asks less).
    png_row_converter(const decoded_png& png, std::span<const rgb> target, uint64_t reserve_pixels,
                      uint64_t max_decoded_bytes = MAX_DECODED_PICTURE_BYTES);
    // What png_header_problem says of the header, "" when it is taken; then
    // no row may be given.
    const std::string& refusal() const { return out_.error; }
    // The next row: its bytes as the file holds them once unfiltered
    // (bit_depth <= 8), or its samples as numbers (bit_depth 16).
    void add_row(const uint8_t* row);
    void add_row(const uint16_t* row);
    png_conversion finish();

  private:
    uint16_t sample(uint32_t x, unsigned s) const;
    rgb colour(uint32_t x) const;
    bool translucent(uint32_t x) const;
    uint8_t nearest(const rgb& c);
    void convert_row();
    void count_colour(uint32_t key);

    png_conversion out_;
    decoded_png facts_;
    unsigned samples_ = 1;
    std::vector<rgb> plte_;
    std::vector<uint8_t> plte_alpha_;
    std::vector<uint16_t> transparent_;
    std::vector<rgb> target_;
    uint32_t rows_ = 0;
    const uint8_t* row_ = nullptr;
    const uint16_t* wide_row_ = nullptr;
    // RGB without a palette to map to: which colours were seen (a bit for
    // each of 2^24), their count, and the first 256 in the order met, the
    // pixels holding their place in it until finish sorts them.
    std::vector<uint64_t> seen_;
    uint32_t count_ = 0;
    std::vector<uint32_t> met_;
    uint32_t last_key_ = 0xFFFFFFFF;
    uint8_t last_place_ = 0;
    // With a palette to map to: the nearest entry of each PLTE index, or a
    // cache of the colours met (direct-mapped, so that it stays small).
    std::vector<uint8_t> plte_nearest_;
    std::vector<uint64_t> nearest_cache_;
};

// The bytes of samples a picture of this header decodes to: its rows'
// bytes (each starting on a new byte) times its rows.
uint64_t png_decoded_bytes(uint32_t width, uint32_t height, unsigned bit_depth, png_colour_type colour_type);

// What is wrong with a PNG of this header for convert_png, "" when nothing
// is: a kind it does not take, or a size beyond the caps
// (pictures/picture_limits.h; max_decoded_bytes for the samples). A decoder
// may ask this before it takes memory for the pixels.
std::string png_header_problem(uint32_t width, uint32_t height, unsigned bit_depth,
                               png_colour_type colour_type,
                               uint64_t max_decoded_bytes = MAX_DECODED_PICTURE_BYTES);

// The refusal of an RGB picture of more than 256 colours; way_to_map says
// how to give a palette to map to, where the caller has one.
std::string too_many_colours_problem(const std::string& kind, uint32_t count,
                                     const std::string& way_to_map = "give a palette to map its colours to");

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
