// Pictures in: a PNG as the page's decoder gives it, taken by the kit's rules
// (pictures/png_conversion.h), optionally mapped to the colours of a palette
// file as `stadium-kit pack --palette` maps them; then packed as the kit packs.
#include <emscripten.h>

#include <span>
#include <string>
#include <vector>

#include "outputs.h"
#include "palettes.h"
#include "pictures/master_file.h"
#include "pictures/palette.h"
#include "pictures/png_conversion.h"
#include "stadium_files/panorama_size.h"

namespace {

// The picture of the latest studio_read_picture, until it is packed.
pictures::indexed_picture picture;

// The colours a palette file defines, while mapping to them; else empty.
std::vector<pictures::rgb> target;

void keep_notes(const std::vector<std::string>& notes) {
    auto& text = output(output_kind::notes);
    text.clear();
    for (const std::string& note : notes) {
        if (!text.empty()) text.push_back('\n');
        text.insert(text.end(), note.begin(), note.end());
    }
}

}  // namespace

extern "C" {

// Null when a PNG of this header can be taken, else what is wrong, in the
// kit's words: asked before the pixels are decoded, so that a picture too
// large takes no memory.
EMSCRIPTEN_KEEPALIVE const char* studio_check_picture(uint32_t width, uint32_t height, unsigned bit_depth,
                                                      unsigned colour_type) {
    const std::string problem = pictures::png_header_problem(
        width, height, bit_depth, static_cast<pictures::png_colour_type>(colour_type));
    return fault_text(problem.empty() ? "" : problem + ".");
}

// The colours the next studio_read_picture maps every pixel to: those of a
// palette file (size bytes), or none (size 0). Null on success, else what
// is wrong with the file.
EMSCRIPTEN_KEEPALIVE const char* studio_map_to_palette(const uint8_t* bytes, uint32_t size) {
    target.clear();
    if (size == 0) return nullptr;
    pictures::palette colours;
    unsigned entries = 0;
    if (std::string fault = pictures::parse_palette(std::span(bytes, size), colours, nullptr, &entries);
        !fault.empty())
        return fault_text(fault + ".");
    target.assign(colours.begin(), colours.begin() + entries);
    return nullptr;
}

// The colours the next studio_read_picture maps every pixel to, and the
// colours a master file or a view file is shown with: those of a palette PNG
// (a screenshot of the game, say), its PLTE as entries x (red, green, blue),
// as `stadium-kit pack --palette` and `views --palette` take a palette PNG.
// Null on success, else what is wrong with the file.
EMSCRIPTEN_KEEPALIVE const char* studio_map_to_png_palette(unsigned bit_depth, unsigned colour_type,
                                                           const uint8_t* plte, uint32_t entries) {
    target.clear();
    if (static_cast<pictures::png_colour_type>(colour_type) != pictures::png_colour_type::palette)
        return fault_text(
            pictures::png_kind_name(bit_depth, static_cast<pictures::png_colour_type>(colour_type)) +
            " picture; it has no palette.");
    if (entries == 0) return fault_text("PNG palette holds no colours.");
    for (uint32_t i = 0; i < entries; ++i) target.push_back({plte[3 * i], plte[3 * i + 1], plte[3 * i + 2]});
    keep_game_palette(pictures::vga_palette_bytes(target));
    return nullptr;
}

// A decoded PNG: the header's facts, its samples (bytes for depths up to 8,
// 16-bit numbers for 16), PLTE as entries x (red, green, blue), the alpha of
// each palette entry (alpha_count entries, none without tRNS), and the colour
// a grayscale or RGB tRNS names (transparent_samples numbers). Null on
// success, else what is wrong. The palette and colours outputs get the
// picture's colours (no palette for grayscale), notes what was done to it on
// the way.
EMSCRIPTEN_KEEPALIVE const char* studio_read_picture(uint32_t width, uint32_t height, unsigned bit_depth,
                                                     unsigned colour_type, const void* samples,
                                                     uint32_t sample_bytes, const uint8_t* plte,
                                                     uint32_t entries, const uint8_t* alphas,
                                                     uint32_t alpha_count, const uint16_t* transparent,
                                                     uint32_t transparent_samples) {
    picture = {};
    output(output_kind::notes).clear();
    // The kit's decoder refuses such a file before it is converted; the
    // page's lets it through.
    if (static_cast<pictures::png_colour_type>(colour_type) == pictures::png_colour_type::palette &&
        entries == 0)
        return fault_text("palette picture without its palette (no PLTE chunk); the file is damaged.");
    std::vector<pictures::rgb> colours(entries);
    for (uint32_t i = 0; i < entries; ++i) colours[i] = {plte[3 * i], plte[3 * i + 1], plte[3 * i + 2]};

    pictures::decoded_png png;
    png.width = width;
    png.height = height;
    png.bit_depth = bit_depth;
    png.colour_type = static_cast<pictures::png_colour_type>(colour_type);
    if (bit_depth == 16)
        png.wide_rows = std::span(static_cast<const uint16_t*>(samples), sample_bytes / 2);
    else
        png.rows = std::span(static_cast<const uint8_t*>(samples), sample_bytes);
    png.palette = colours;
    png.palette_alpha = std::span(alphas, alpha_count);
    png.transparent_colour = std::span(transparent, transparent_samples);

    pictures::png_conversion converted = convert_png(png, target);
    if (!converted.error.empty()) return fault_text(converted.error + ".");
    if (std::string problem = panorama_size_problem(width, height); !problem.empty())
        return fault_text(problem + ".");

    picture = std::move(converted.picture);
    // A grayscale picture holds indices into some other palette, not colours.
    if (picture.from_grayscale) {
        keep_grayscale();
    } else {
        const auto defined = std::span(picture.colours).first(converted.palette_entries);
        keep_game_palette(pictures::vga_palette_bytes(defined));
        const std::string six_bit =
            pictures::six_bit_note(pictures::six_bit_changes(defined), converted.palette_entries);
        if (!six_bit.empty()) converted.notes.push_back(six_bit);
    }
    // Warnings first, as the kit prints them.
    converted.warnings.insert(converted.warnings.end(), converted.notes.begin(), converted.notes.end());
    keep_notes(converted.warnings);
    return nullptr;
}

// Packs the picture of the latest studio_read_picture as `stadium-kit pack`
// does, into the master output. Returns the packing status.
EMSCRIPTEN_KEEPALIVE int studio_pack_picture() {
    packed::result master = pictures::pack_master(picture.pixels);
    output(output_kind::master) = std::move(master.bytes);
    picture = {};
    return static_cast<int>(master.code);
}

}  // extern "C"
