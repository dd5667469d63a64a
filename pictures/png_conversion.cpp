/*
 * Turns decoded PNG rows into 8-bit palette indices with a palette of at most 256 colours, and
 * explains in words why a picture is refused or what was altered. A png_row_converter checks the
 * header facts when built, takes the rows one by one through add_row, and gives the result once
 * from finish. The colour type and the presence of a target palette pick one of four paths: gray
 * values kept, PLTE indices kept or remapped, RGB mapped to the target, or RGB given a palette of
 * its own. Counts of changed and translucent pixels gather in out_ row by row, and finish turns
 * them into notes and warnings.
 */
#include "pictures/png_conversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>

#include "pictures/count_text.h"
#include "pictures/picture_limits.h"
#include "pictures/png_io.h"

namespace pictures {

namespace {

// The return after the switch covers a value cast from a number that matches no enumerator.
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
    // Computes v / 257 to the nearest in 32-bit arithmetic without a division. 128 gives 65535 >>
    // 16 = 0, 129 gives 65790 >> 16 = 1, and 65535 gives 255.
    return static_cast<uint8_t>((uint32_t{v} * 255 + 32895) >> 16);
}

// The key is 0xRRGGBB and stays below 2^24, so it can index a table of all colours. Sorting keys
// orders colours by red, then green, then blue.
uint32_t colour_key(const rgb& c) {
    return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

rgb key_colour(uint32_t key) {
    return {static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
}

// The bytes are promoted to int, so differences may be negative before squaring. The largest
// result is 3 * 255 * 255 = 195,075.
uint32_t squared_distance(const rgb& a, const rgb& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

// Entries past the palette's size are dropped, and places without an entry stay zero.
palette padded(std::span<const rgb> entries) {
    palette p{};
    std::copy_n(entries.begin(), std::min<size_t>(entries.size(), p.size()), p.begin());
    return p;
}

// The entry of target nearest to a colour: squared distance, ties to the
// lower index.
uint8_t nearest_entry(std::span<const rgb> target, const rgb& c) {
    // An empty target gives 0 without being read. The index fits a byte because the converter
    // refuses targets of more than 256 entries.
    size_t best = 0;
    for (size_t i = 1; i < target.size(); ++i)
        if (squared_distance(c, target[i]) < squared_distance(c, target[best])) best = i;
    return static_cast<uint8_t>(best);
}

// The root is taken only here, for the text: a largest squared distance of 300 is shown as 17.3.
std::string mapping_note(const png_conversion& out) {
    if (out.changed_pixels == 0) return "every pixel's colour is in the palette given";
    char distance[32];
    std::snprintf(distance, sizeof distance, "%.1f", std::sqrt(double(out.largest_squared_distance)));
    return count_of(out.changed_pixels, "pixel", "pixels") +
           " changed colour to the nearest of the palette given (largest distance " + distance +
           " in 8-bit RGB)";
}

// Colours met while mapping to a palette, each with its nearest entry:
// 2^16 slots by the colour's low bits, a slot holding the colour and the
// entry, or EMPTY_SLOT.
constexpr size_t NEAREST_CACHE_SLOTS = size_t{1} << 16;
// No stored slot can equal this: a 24-bit key above an 8-bit entry fills only the low 32 bits.
constexpr uint64_t EMPTY_SLOT = ~uint64_t{0};

}  // namespace

png_row_converter::png_row_converter(const decoded_png& png, std::span<const rgb> target,
                                     uint64_t reserve_pixels, uint64_t max_decoded_bytes)
    : facts_(png), samples_(samples_per_pixel(png.colour_type)) {
    // Only size, depth and colour type are kept from the copy. Rows arrive through add_row, and
    // the palette and transparency get copies of their own below, so the decoded_png need not
    // outlive the constructor; start_converter passes a local one.
    facts_.rows = {};
    facts_.wide_rows = {};
    facts_.palette = {};
    facts_.palette_alpha = {};
    facts_.transparent_colour = {};
    out_.error = png_header_problem(png.width, png.height, png.bit_depth, png.colour_type, max_decoded_bytes);
    if (out_.error.empty() && target.size() > 256) out_.error = "a palette to map to has at most 256 colours";
    // Set before the early return, so that a refused picture still reports its decoded size.
    out_.decoded_bytes = png_decoded_bytes(png.width, png.height, png.bit_depth, png.colour_type);
    if (!out_.error.empty()) return;
    out_.kind = png_kind_name(png.bit_depth, png.colour_type);
    plte_.assign(png.palette.begin(), png.palette.begin() + std::min<size_t>(png.palette.size(), 256));
    plte_alpha_.assign(png.palette_alpha.begin(), png.palette_alpha.end());
    transparent_.assign(png.transparent_colour.begin(), png.transparent_colour.end());
    target_.assign(target.begin(), target.end());
    out_.picture.width = png.width;
    out_.picture.height = png.height;
    // The reservation never exceeds the picture's own pixel count. start_converter passes 0 for
    // pixel data that is too short, so that no memory is taken for it.
    out_.picture.pixels.reserve(std::min<uint64_t>(reserve_pixels, uint64_t{png.width} * png.height));
    if (!target_.empty() && png.colour_type == png_colour_type::palette) {
        // Each PLTE entry is matched once here, so mapping a pixel later is a plain lookup.
        plte_nearest_.resize(plte_.size());
        for (size_t i = 0; i < plte_.size(); ++i) plte_nearest_[i] = nearest_entry(target_, plte_[i]);
    } else if (!target_.empty() && is_rgb(png.colour_type)) {
        nearest_cache_.assign(NEAREST_CACHE_SLOTS, EMPTY_SLOT);
    } else if (target_.empty() && is_rgb(png.colour_type)) {
        // One bit for each of the 2^24 possible colours: 262,144 words, or 2 MiB.
        seen_.assign((size_t{1} << 24) / 64, 0);
    }
}

uint16_t png_row_converter::sample(uint32_t x, unsigned s) const {
    const size_t index = size_t{x} * samples_ + s;
    if (facts_.bit_depth == 16) return wide_row_[index];
    if (facts_.bit_depth == 8) return row_[index];
    // Depths below 8 pack samples from the high bits of each byte down. At depth 2, sample 5
    // starts at bit 10: byte 1, shift 8 - 2 - 2 = 4, mask 3.
    const size_t bit = index * facts_.bit_depth;
    const unsigned shift = 8 - facts_.bit_depth - bit % 8;
    return static_cast<uint16_t>((row_[bit / 8] >> shift) & ((1u << facts_.bit_depth) - 1));
}

// Meant for the RGB types only, since it reads three samples. Alpha is ignored.
rgb png_row_converter::colour(uint32_t x) const {
    auto value = [&](unsigned s) {
        const uint16_t v = sample(x, s);
        return facts_.bit_depth == 16 ? to_8bit(v) : static_cast<uint8_t>(v);
    };
    return {value(0), value(1), value(2)};
}

// Whether the pixel is shown less than fully opaque: its alpha sample, or
// tRNS's transparent colour.
bool png_row_converter::translucent(uint32_t x) const {
    if (has_alpha_channel(facts_.colour_type)) {
        // Two values are enough, because the header check lets alpha through only with 8-bit or
        // 16-bit RGB.
        const uint16_t opaque = facts_.bit_depth == 16 ? 65535 : 255;
        return sample(x, samples_ - 1) != opaque;
    }
    if (facts_.colour_type == png_colour_type::palette) {
        const uint16_t index = sample(x, 0);
        // tRNS may list fewer entries than PLTE; an index past its end is opaque.
        return index < plte_alpha_.size() && plte_alpha_[index] != 255;
    }
    // Without a transparent colour the list is empty, so the sizes differ and the pixel is opaque.
    // The comparison below uses the raw samples, so 16-bit colours that round to the same 8 bits
    // are still told apart.
    if (transparent_.size() != samples_) return false;
    for (unsigned s = 0; s < samples_; ++s)
        if (sample(x, s) != transparent_[s]) return false;
    return true;
}

uint8_t png_row_converter::nearest(const rgb& c) {
    const uint32_t key = colour_key(c);
    // The slot is picked by green and blue alone, so 0x10AABB and 0x20AABB share slot 0xAABB. The
    // full key is therefore compared before a hit counts, and a miss overwrites the slot.
    uint64_t& slot = nearest_cache_[key % NEAREST_CACHE_SLOTS];
    if (slot != EMPTY_SLOT && static_cast<uint32_t>(slot >> 8) == key) return static_cast<uint8_t>(slot);
    const uint8_t index = nearest_entry(target_, c);
    slot = uint64_t{key} << 8 | index;
    return index;
}

// A colour counts only the first time its bit is found clear: key 65 is bit 1 of word 1. met_
// stops growing at 256 entries while count_ goes on, so that the refusal can tell the true number.
void png_row_converter::count_colour(uint32_t key) {
    uint64_t& word = seen_[key / 64];
    const uint64_t bit = uint64_t{1} << (key % 64);
    if (word & bit) return;
    word |= bit;
    if (++count_ <= 256) met_.push_back(key);
}

void png_row_converter::convert_row() {
    std::vector<uint8_t>& pixels = out_.picture.pixels;
    const uint32_t width = facts_.width;
    // Done apart from the conversion, so that every colour type is counted the same way, even
    // after the pixels of a picture with too many colours are dropped.
    for (uint32_t x = 0; x < width; ++x) out_.translucent_pixels += translucent(x);
    auto mapped = [&](const rgb& own, uint8_t index) {
        // Squared distances order the same way as real ones, so the maximum needs no root for each
        // pixel.
        if (const uint32_t d = squared_distance(own, target_[index]); d != 0) {
            ++out_.changed_pixels;
            out_.largest_squared_distance = std::max(out_.largest_squared_distance, d);
        }
        pixels.push_back(index);
    };
    if (facts_.colour_type == png_colour_type::grayscale) {
        // Gray values go in unchanged even when there is a target: they are taken as its indices,
        // and no pixel counts as changed.
        for (uint32_t x = 0; x < width; ++x) pixels.push_back(static_cast<uint8_t>(sample(x, 0)));
    } else if (facts_.colour_type == png_colour_type::palette) {
        const rgb black{};
        for (uint32_t x = 0; x < width; ++x) {
            const uint16_t index = sample(x, 0);
            // An index past the end of PLTE is kept as it is without a target, where padded leaves
            // its entry zero. With a target it is mapped as black, so both ways treat it as the
            // same colour.
            if (target_.empty())
                pixels.push_back(static_cast<uint8_t>(index));
            else if (index < plte_.size())
                mapped(plte_[index], plte_nearest_[index]);
            else
                mapped(black, nearest_entry(target_, black));
        }
    } else if (!target_.empty()) {
        for (uint32_t x = 0; x < width; ++x) {
            const rgb c = colour(x);
            mapped(c, nearest(c));
        }
    } else {
        for (uint32_t x = 0; x < width; ++x) {
            // The 16-bit samples are rounded first, so colours that become equal in 8 bits count
            // as one.
            const uint32_t key = colour_key(colour(x));
            count_colour(key);
            if (count_ > 256) continue;
            // Its place among the colours met; sorted by value at the end.
            if (key != last_key_) {
                // Remembering the last colour saves the linear search through met_ along runs of
                // one colour. The search finds the key, since count_colour has just put it there
                // if it was new, and the place is at most 255.
                last_key_ = key;
                last_place_ = static_cast<uint8_t>(std::find(met_.begin(), met_.end(), key) - met_.begin());
            }
            pixels.push_back(last_place_);
        }
        // Past 256 colours the picture is refused: only the count goes on.
        if (count_ > 256) std::vector<uint8_t>().swap(pixels);
    }
}

void png_row_converter::add_row(const uint8_t* row) {
    // The pointer is used only during this call, so a caller may reuse one buffer for all rows, as
    // decode does. Rows must come top to bottom, and this overload is for depths up to 8; sample
    // reads wide_row_ at depth 16.
    row_ = row;
    wide_row_ = nullptr;
    convert_row();
    ++rows_;
}

void png_row_converter::add_row(const uint16_t* row) {
    wide_row_ = row;
    row_ = nullptr;
    convert_row();
    ++rows_;
}

// Call this once, after the last row: it moves out_ away. Errors are settled first, in order: the
// header's refusal, missing rows, then too many colours.
png_conversion png_row_converter::finish() {
    // Starts from a fresh result, so a failure carries the size, the kind and any excess colour
    // count, but no pixels or notes.
    auto failed = [&](std::string error) {
        png_conversion out;
        out.error = std::move(error);
        out.too_many_colours = count_ > 256 ? count_ : 0;
        out.picture.width = facts_.width;
        out.picture.height = facts_.height;
        out.kind = out_.kind;
        return out;
    };
    if (!out_.error.empty()) return std::move(out_);
    if (rows_ < facts_.height) return failed("pixel data is shorter than the picture's size");
    const png_colour_type type = facts_.colour_type;
    if (count_ > 256) return failed(too_many_colours_problem(out_.kind, count_));
    if (is_rgb(type) && facts_.bit_depth == 16)
        out_.notes.push_back("16-bit colour values rounded to 8 bits");
    if (!target_.empty()) {
        out_.picture.colours = padded(target_);
        // The real number of entries is kept beside the padded palette, which no longer shows it.
        out_.palette_entries = static_cast<unsigned>(target_.size());
        out_.notes.push_back(type == png_colour_type::grayscale
                                 ? "grayscale values taken as indices into the palette given"
                                 : mapping_note(out_));
    } else if (type == png_colour_type::grayscale) {
        out_.picture.colours = grayscale_palette();
        out_.picture.from_grayscale = true;
        out_.palette_entries = 256;
    } else if (type == png_colour_type::palette) {
        out_.picture.colours = padded(plte_);
        out_.palette_entries = static_cast<unsigned>(plte_.size());
    } else {
        // The places in the order met become ranks by value.
        std::vector<uint32_t> sorted = met_;
        // With met_ holding 0xFF0000, 0x000000, 0x00FF00, the ranks are 2, 0, 1, and a pixel
        // stored as place 0 becomes 2. The palette thus depends on which colours occur, not on
        // where they first appear.
        std::sort(sorted.begin(), sorted.end());
        std::array<uint8_t, 256> rank{};
        for (size_t i = 0; i < met_.size(); ++i)
            rank[i] = static_cast<uint8_t>(std::lower_bound(sorted.begin(), sorted.end(), met_[i]) -
                                           sorted.begin());
        for (uint8_t& p : out_.picture.pixels) p = rank[p];
        std::vector<rgb> colours;
        for (uint32_t key : sorted) colours.push_back(key_colour(key));
        out_.picture.colours = padded(colours);
        out_.palette_entries = static_cast<unsigned>(colours.size());
        out_.notes.push_back(
            "RGB picture of " + std::to_string(colours.size()) +
            " colours: palette made from them, in ascending order of colour value (0xRRGGBB)");
    }
    if (out_.translucent_pixels != 0)
        out_.warnings.push_back(count_of(out_.translucent_pixels, "pixel is", "pixels are") +
                                " not fully opaque; the game has no transparency, so " +
                                (out_.translucent_pixels == 1 ? "it is" : "they are") + " taken as opaque");
    return std::move(out_);
}

std::string png_kind_name(unsigned bit_depth, png_colour_type colour_type) {
    return std::to_string(bit_depth) + "-bit " + png_colour_type_name(static_cast<int>(colour_type));
}

uint64_t png_decoded_bytes(uint32_t width, uint32_t height, unsigned bit_depth, png_colour_type colour_type) {
    // Each row is rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes. The filter byte
    // before each PNG row is not included; start_converter adds it itself.
    const uint64_t row_bits = uint64_t{width} * samples_per_pixel(colour_type) * bit_depth;
    return (row_bits + 7) / 8 * height;
}

std::string png_header_problem(uint32_t width, uint32_t height, unsigned bit_depth,
                               png_colour_type colour_type, uint64_t max_decoded_bytes) {
    // Gray with alpha is refused at any depth. An empty string from this function means the
    // picture is taken; otherwise the first failed check gives the reason.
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
    // Widened to 64 bits, because the product of two 32-bit sizes can exceed 32 bits.
    if (uint64_t{width} * height > MAX_PICTURE_PIXELS)
        return std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
               with_commas(MAX_PICTURE_PIXELS / PANORAMA_WIDTH) + " rows of " +
               std::to_string(PANORAMA_WIDTH) + " pixels are supported";
    // Comes after the pixel limit, so the byte count is worked out from a size already bounded.
    if (const uint64_t bytes = png_decoded_bytes(width, height, bit_depth, colour_type);
        bytes > max_decoded_bytes)
        return std::to_string(width) + " x " + std::to_string(height) + " " +
               png_kind_name(bit_depth, colour_type) + " picture, " + with_commas(bytes) +
               " bytes decoded; at most " + with_commas(max_decoded_bytes) +
               " are taken (fewer rows, or 8-bit samples, make it smaller)";
    return "";
}

std::string too_many_colours_problem(const std::string& kind, uint32_t count, const std::string& way_to_map) {
    return kind + " picture of " + with_commas(count) +
           " colours; a stadium picture has at most 256: reduce it to 256 colours or fewer (for example, "
           "save "
           "it as a palette PNG), or " +
           way_to_map;
}

png_conversion convert_png(const decoded_png& png, std::span<const rgb> target) {
    png_row_converter converter(png, target, uint64_t{png.width} * png.height);
    // A refused header ends here, before the rows are looked at.
    if (!converter.refusal().empty()) return converter.finish();
    const size_t row_bytes =
        static_cast<size_t>(png_decoded_bytes(png.width, 1, png.bit_depth, png.colour_type));
    const bool wide = png.bit_depth == 16;
    // Wide rows are counted in 16-bit items: 100 pixels of 16-bit RGB are 600 bytes but 300 items.
    const size_t row_items = wide ? row_bytes / 2 : row_bytes;
    const size_t held = wide ? png.wide_rows.size() : png.rows.size();
    // Rows lie back to back without padding. Checking the total first keeps every row pointer
    // below inside the data.
    if (held < row_items * png.height) {
        png_conversion out;
        out.error = "pixel data is shorter than the picture's size";
        return out;
    }
    for (uint32_t y = 0; y < png.height; ++y) {
        if (wide)
            converter.add_row(png.wide_rows.data() + size_t{y} * row_items);
        else
            converter.add_row(png.rows.data() + size_t{y} * row_items);
    }
    return converter.finish();
}

unsigned six_bit_changes(std::span<const rgb> colours) {
    // A value is kept if going to 6 bits and back returns it exactly. An entry counts once,
    // however many of its three values change.
    auto kept = [](uint8_t v) { return vga_to_8bit(to_6bit(v)) == v; };
    return static_cast<unsigned>(std::count_if(colours.begin(), colours.end(), [&](const rgb& c) {
        return !kept(c.r) || !kept(c.g) || !kept(c.b);
    }));
}

std::string six_bit_note(unsigned changed, unsigned entries) {
    // An empty string tells the caller that there is nothing to report.
    if (changed == 0) return "";
    return std::to_string(changed) + " of " + std::to_string(entries) +
           " palette entries change in the game's 6-bit form, which keeps the top 6 bits of each colour "
           "value";
}

}  // namespace pictures
