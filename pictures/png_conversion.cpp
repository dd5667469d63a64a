/*
 * Turns a decoded PNG into palette indices and the 256 colours they stand for. convert_png first
 * checks the header, the target's size and the length of the rows, then picks a converter by
 * colour type. The converters read through one sample_reader and fill one png_conversion, whose
 * pixels must already have their full size. With a target, palette and RGB pictures go through
 * map_pixels, while grayscale values stay as they are. Translucent pixels are counted last, and a
 * converter's error discards all but its text.
 */
#include "pictures/png_conversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "pictures/count_text.h"
#include "pictures/picture_limits.h"
#include "pictures/png_io.h"

namespace pictures {

namespace {

unsigned samples_per_pixel(png_colour_type type) {
    switch (type) {
        case png_colour_type::grayscale:
        case png_colour_type::palette:
            return 1;
        case png_colour_type::grayscale_alpha:
            return 2;
        case png_colour_type::rgb:
            return 3;
        case png_colour_type::rgb_alpha:
            return 4;
    }
    // Reached only by a value outside the enumeration, which png_header_problem refuses before
    // convert_png makes a reader.
    return 1;
}

bool has_alpha_channel(png_colour_type type) {
    return type == png_colour_type::rgb_alpha || type == png_colour_type::grayscale_alpha;
}

bool is_rgb(png_colour_type type) {
    return type == png_colour_type::rgb || type == png_colour_type::rgb_alpha;
}

// 0-65535 -> 0-255, rounded to the nearest.
uint8_t to_8bit(uint16_t v) {
    // Divides by 257 with rounding, without leaving 32 bits: 128 gives 65535 >> 16 = 0, 129 gives
    // 65790 >> 16 = 1, and 65535 gives 255.
    return static_cast<uint8_t>((uint32_t{v} * 255 + 32895) >> 16);
}

// Red is in the highest byte, so comparing keys as numbers gives the 0xRRGGBB order of the
// palettes made here. key_colour is the inverse.
uint32_t colour_key(const rgb& c) {
    return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

rgb key_colour(uint32_t key) {
    return {static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
}

// At most 3 * 255 * 255 = 195075, well within int.
uint32_t squared_distance(const rgb& a, const rgb& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// The samples of a picture whatever their width, one pixel at a time.
class sample_reader {
  public:
    // A row is rounded up to whole bytes: 5 pixels of 4 bits are 20 bits, (20 + 7) / 8 = 3 bytes.
    // The size_t comes first so that the product is not formed in 32 bits.
    explicit sample_reader(const decoded_png& png)
        : png_(png),
          samples_(samples_per_pixel(png.colour_type)),
          row_bytes_((size_t{png.width} * samples_ * png.bit_depth + 7) / 8) {}

    // Must hold before sample is called, which checks no bounds. Only the span that fits the bit
    // depth is looked at.
    bool complete() const {
        const size_t row_samples = size_t{png_.width} * samples_;
        if (png_.bit_depth == 16) return png_.wide_rows.size() >= row_samples * png_.height;
        return png_.rows.size() >= row_bytes_ * png_.height;
    }

    // Sample s of pixel x of row y, at the picture's bit depth.
    uint16_t sample(uint32_t x, uint32_t y, unsigned s) const {
        const size_t index = size_t{x} * samples_ + s;
        // 16-bit rows have no padding, so the row offset is counted in samples, not bytes.
        if (png_.bit_depth == 16) return png_.wide_rows[size_t{y} * png_.width * samples_ + index];
        const uint8_t* row = png_.rows.data() + size_t{y} * row_bytes_;
        if (png_.bit_depth == 8) return row[index];
        const size_t bit = index * png_.bit_depth;
        // Depths 1, 2 and 4 divide 8, so a sample never crosses a byte. At 2 bits, sample 5 starts
        // at bit 10: byte 1, shift 8 - 2 - 2 = 4, mask 3.
        const unsigned shift = 8 - png_.bit_depth - bit % 8;
        return static_cast<uint16_t>((row[bit / 8] >> shift) & ((1u << png_.bit_depth) - 1));
    }

    // The pixel's colour in 8 bits a value (RGB pictures only).
    rgb colour(uint32_t x, uint32_t y) const {
        auto value = [&](unsigned s) {
            const uint16_t v = sample(x, y, s);
            return png_.bit_depth == 16 ? to_8bit(v) : static_cast<uint8_t>(v);
        };
        // An alpha sample, when there is one, comes after these three and is ignored here.
        return {value(0), value(1), value(2)};
    }

    // Whether the pixel is shown less than fully opaque: its alpha sample,
    // or tRNS's transparent colour.
    bool translucent(uint32_t x, uint32_t y) const {
        if (has_alpha_channel(png_.colour_type)) {
            const uint16_t opaque = png_.bit_depth == 16 ? 65535 : 255;
            // Alpha is the last sample of a pixel.
            return sample(x, y, samples_ - 1) != opaque;
        }
        if (png_.colour_type == png_colour_type::palette) {
            const uint16_t index = sample(x, y, 0);
            // Palette entries beyond the end of palette_alpha are opaque.
            return index < png_.palette_alpha.size() && png_.palette_alpha[index] != 255;
        }
        // Without a transparent colour, or with one of the wrong number of samples, every pixel is
        // opaque.
        if (png_.transparent_colour.size() != samples_) return false;
        for (unsigned s = 0; s < samples_; ++s)
            if (sample(x, y, s) != png_.transparent_colour[s]) return false;
        return true;
    }

  private:
    // A reference, so the decoded_png must outlive the reader.
    const decoded_png& png_;
    unsigned samples_;
    size_t row_bytes_;
};

// The nearest entry of target to a colour: squared distance, ties to the
// lower index.
struct nearest_colour {
    std::span<const rgb> target;
    // Answers by colour key, so each distinct colour is searched for once. They hold for this
    // target only.
    std::unordered_map<uint32_t, uint8_t> known;

    uint8_t operator()(const rgb& c) {
        const uint32_t key = colour_key(c);
        if (auto it = known.find(key); it != known.end()) return it->second;
        // Starts from entry 0, so target must not be empty; with at most 256 entries the result
        // fits a byte. Only a strictly smaller distance replaces best, which keeps the lower
        // index: gray 5 is equally far from grays 4 and 6 and takes whichever comes first.
        size_t best = 0;
        for (size_t i = 1; i < target.size(); ++i)
            if (squared_distance(c, target[i]) < squared_distance(c, target[best])) best = i;
        known.emplace(key, static_cast<uint8_t>(best));
        return static_cast<uint8_t>(best);
    }
};

// Entries past the 256th are cut, and missing ones stay black.
palette padded(std::span<const rgb> entries) {
    palette p{};
    std::copy_n(entries.begin(), std::min<size_t>(entries.size(), p.size()), p.begin());
    return p;
}

// Every pixel given the index of the nearest colour of target; colour_of
// gives a pixel's own colour.
template <typename colour_of>
void map_pixels(const decoded_png& png, std::span<const rgb> target, colour_of own, png_conversion& out) {
    // One object for the whole picture, so that what it has learned carries over from row to row.
    nearest_colour nearest{target, {}};
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x) {
            const rgb c = own(x, y);
            const uint8_t index = nearest(c);
            out.picture.pixels[size_t{y} * png.width + x] = index;
            // Judged by colour, not index: a pixel that moves to another index with the same
            // colour does not count as changed.
            if (const uint32_t d = squared_distance(c, target[index]); d != 0) {
                ++out.changed_pixels;
                out.largest_squared_distance = std::max(out.largest_squared_distance, d);
            }
        }
    out.picture.colours = padded(target);
    out.palette_entries = static_cast<unsigned>(target.size());
}

std::string mapping_note(const png_conversion& out) {
    if (out.changed_pixels == 0) return "every pixel's colour is in the palette given";
    char distance[32];
    // The stored distance is squared; 300 is shown as 17.3.
    std::snprintf(distance, sizeof distance, "%.1f", std::sqrt(double(out.largest_squared_distance)));
    return count_of(out.changed_pixels, "pixel", "pixels") +
           " changed colour to the nearest of the palette given (largest distance " + distance +
           " in 8-bit RGB)";
}

// An RGB picture's colours, if there are at most 256: sorted by value.
// Returns the number of distinct colours, counted in full.
uint32_t distinct_colours(const sample_reader& reader, const decoded_png& png, std::vector<rgb>& colours) {
    // One bit for each of the 2^24 possible colours, 2 MiB whatever the picture's size, so
    // counting cannot grow with the number of colours.
    std::vector<uint64_t> seen((1u << 24) / 64, 0);
    uint32_t count = 0;
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x) {
            const uint32_t key = colour_key(reader.colour(x, y));
            uint64_t& word = seen[key / 64];
            const uint64_t bit = uint64_t{1} << (key % 64);
            // Adds 1 only when the colour's bit is still clear, so this must come before the bit
            // is set.
            count += (word & bit) == 0;
            word |= bit;
        }
    colours.clear();
    // colours stays empty here; the count alone serves the caller's error text.
    if (count > 256) return count;
    // Words go upwards and bits from the lowest, with bits & (bits - 1) clearing the one just
    // used, so colours come out in ascending key order, as the binary search in convert_rgb needs.
    // Bit 1 of word 1 is key 65.
    for (uint32_t w = 0; w < seen.size(); ++w)
        for (uint64_t bits = seen[w]; bits != 0; bits &= bits - 1)
            colours.push_back(key_colour(w * 64 + static_cast<uint32_t>(std::countr_zero(bits))));
    return count;
}

void convert_rgb(const decoded_png& png, const sample_reader& reader, std::span<const rgb> target,
                 png_conversion& out) {
    if (png.bit_depth == 16) out.notes.push_back("16-bit colour values rounded to 8 bits");
    // Mapping takes any number of colours, so it comes before the count and its limit of 256.
    if (!target.empty()) {
        map_pixels(
            png, target, [&](uint32_t x, uint32_t y) { return reader.colour(x, y); }, out);
        out.notes.push_back(mapping_note(out));
        return;
    }
    std::vector<rgb> colours;
    if (const uint32_t count = distinct_colours(reader, png, colours); count > 256) {
        out.error = png_kind_name(png.bit_depth, png.colour_type) + " picture of " + with_commas(count) +
                    " colours; a stadium picture has at most 256: reduce it to 256 colours or fewer (for "
                    "example, save it as a palette PNG), or give a palette to map its colours to";
        return;
    }
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x) {
            const rgb c = reader.colour(x, y);
            // Always an exact match: colours was gathered from these same pixels through the same
            // reader, and its order is the one compared here. At most 256 entries keep the index
            // within a byte.
            const auto it =
                std::lower_bound(colours.begin(), colours.end(), c,
                                 [](const rgb& a, const rgb& b) { return colour_key(a) < colour_key(b); });
            out.picture.pixels[size_t{y} * png.width + x] = static_cast<uint8_t>(it - colours.begin());
        }
    out.picture.colours = padded(colours);
    out.palette_entries = static_cast<unsigned>(colours.size());
    out.notes.push_back("RGB picture of " + std::to_string(colours.size()) +
                        " colours: palette made from them, in ascending order of colour value (0xRRGGBB)");
}

void convert_palette(const decoded_png& png, const sample_reader& reader, std::span<const rgb> target,
                     png_conversion& out) {
    // An index has at most 8 bits, so no pixel can reach entries past the 256th.
    const std::span<const rgb> plte = png.palette.first(std::min<size_t>(png.palette.size(), 256));
    if (!target.empty()) {
        const rgb black{};
        map_pixels(
            png, target,
            [&](uint32_t x, uint32_t y) {
                const uint16_t index = reader.sample(x, y, 0);
                // An index past the end of PLTE counts as black, the colour padded gives such
                // entries when there is no target.
                return index < plte.size() ? plte[index] : black;
            },
            out);
        out.notes.push_back(mapping_note(out));
        return;
    }
    // Indices are kept even where PLTE is shorter, so the pixels may use entries at or above
    // palette_entries.
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x)
            out.picture.pixels[size_t{y} * png.width + x] = static_cast<uint8_t>(reader.sample(x, y, 0));
    out.picture.colours = padded(plte);
    out.palette_entries = static_cast<unsigned>(plte.size());
}

void convert_grayscale(const decoded_png& png, const sample_reader& reader, std::span<const rgb> target,
                       png_conversion& out) {
    // Only 8-bit grayscale gets past png_header_problem, so each sample fits an index unchanged.
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x)
            out.picture.pixels[size_t{y} * png.width + x] = static_cast<uint8_t>(reader.sample(x, y, 0));
    if (target.empty()) {
        out.picture.colours = grayscale_palette();
        out.picture.from_grayscale = true;
        out.palette_entries = 256;
        return;
    }
    // from_grayscale stays false and changed_pixels stays 0: the picture now has real colours, and
    // no nearest colour was looked for.
    out.picture.colours = padded(target);
    out.palette_entries = static_cast<unsigned>(target.size());
    out.notes.push_back("grayscale values taken as indices into the palette given");
}

}  // namespace

std::string png_kind_name(unsigned bit_depth, png_colour_type colour_type) {
    return std::to_string(bit_depth) + "-bit " + png_colour_type_name(static_cast<int>(colour_type));
}

std::string png_header_problem(uint32_t width, uint32_t height, unsigned bit_depth,
                               png_colour_type colour_type) {
    // A colour type outside the enumeration ends in false as well and is refused.
    const bool taken = colour_type == png_colour_type::palette
                           ? (bit_depth == 1 || bit_depth == 2 || bit_depth == 4 || bit_depth == 8)
                       : colour_type == png_colour_type::grayscale ? bit_depth == 8
                       : is_rgb(colour_type)                       ? (bit_depth == 8 || bit_depth == 16)
                                                                   : false;
    if (!taken)
        return png_kind_name(bit_depth, colour_type) +
               " picture; needed: a palette picture (1, 2, 4 or 8 bits), 8-bit grayscale (values taken as "
               "palette indices), or RGB with at most 256 colours";
    if (width == 0 || height == 0) return "picture has no pixels";
    if (height > MAX_PICTURE_ROWS)
        return with_commas(height) + " rows; at most " + with_commas(MAX_PICTURE_ROWS) + " are supported";
    // Multiplied in 64 bits, since the width alone has no cap: 2^31 x 2 would wrap to 0 in 32 bits
    // and pass.
    if (uint64_t{width} * height > MAX_PICTURE_PIXELS)
        return std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
               with_commas(MAX_PICTURE_PIXELS / PANORAMA_WIDTH) + " rows of " +
               std::to_string(PANORAMA_WIDTH) + " pixels are supported";
    return "";
}

png_conversion convert_png(const decoded_png& png, std::span<const rgb> target) {
    png_conversion out;
    if (std::string problem = png_header_problem(png.width, png.height, png.bit_depth, png.colour_type);
        !problem.empty()) {
        out.error = std::move(problem);
        return out;
    }
    // Indices are single bytes, so entries past the 256th could not be named.
    if (target.size() > 256) {
        out.error = "a palette to map to has at most 256 colours";
        return out;
    }
    // Made only after the header check, so its size arithmetic sees only bit depths and colour
    // types that are taken.
    const sample_reader reader(png);
    if (!reader.complete()) {
        out.error = "pixel data is shorter than the picture's size";
        return out;
    }
    out.picture.width = png.width;
    out.picture.height = png.height;
    // The converters write by position and never resize, so the full size must be set before they
    // run.
    out.picture.pixels.assign(size_t{png.width} * png.height, 0);
    if (png.colour_type == png_colour_type::palette)
        convert_palette(png, reader, target, out);
    else if (png.colour_type == png_colour_type::grayscale)
        convert_grayscale(png, reader, target, out);
    else
        convert_rgb(png, reader, target, out);
    // A new result is returned because the failed one already holds a size, zeroed pixels and
    // perhaps a note.
    if (!out.error.empty()) {
        png_conversion failed;
        failed.error = std::move(out.error);
        return failed;
    }

    // A separate pass over the source samples, since the indices no longer tell alpha; each true
    // adds 1.
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x) out.translucent_pixels += reader.translucent(x, y);
    if (out.translucent_pixels != 0)
        out.warnings.push_back(count_of(out.translucent_pixels, "pixel is", "pixels are") +
                               " not fully opaque; the game has no transparency, so " +
                               (out.translucent_pixels == 1 ? "it is" : "they are") + " taken as opaque");
    return out;
}

unsigned six_bit_changes(std::span<const rgb> colours) {
    // 4 goes to 1 and back to (255 + 31) / 63 = 4, so it is kept; 5 also goes to 1 and comes back
    // as 4, so it changes.
    auto kept = [](uint8_t v) { return vga_to_8bit(to_6bit(v)) == v; };
    // An entry counts once, however many of its three values change.
    return static_cast<unsigned>(std::count_if(colours.begin(), colours.end(), [&](const rgb& c) {
        return !kept(c.r) || !kept(c.g) || !kept(c.b);
    }));
}

std::string six_bit_note(unsigned changed, unsigned entries) {
    if (changed == 0) return "";
    return std::to_string(changed) + " of " + std::to_string(entries) +
           " palette entries change in the game's 6-bit form, which keeps the top 6 bits of each colour "
           "value";
}

}  // namespace pictures
