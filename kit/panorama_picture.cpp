/*
 * Turns a PNG picture into a checked panorama of palette indices: the kind of file is tested
 * first, then it is decoded, then its size is tested, and the result is filled in only after all
 * three pass. Loading from a path just reads the bytes and hands them to the in-memory conversion.
 * Both return an empty string on success or the error text, and a failure leaves the result empty.
 */
#include "kit/panorama_picture.h"

#include "kit/file_kind.h"
#include "kit_io/file_io.h"
#include "pictures/png_io.h"
#include "stadium_files/panorama_size.h"

namespace kit {

std::string load_panorama_picture(const std::string& path, panorama_picture& out,
                                  std::span<const pictures::rgb> target) {
    out = panorama_picture{};
    std::vector<uint8_t> png;
    if (std::string error = read_file(path, pictures::MAX_PNG_FILE_BYTES, png); !error.empty()) return error;
    return panorama_from_png(png, out, target);
}

std::string panorama_from_png(std::span<const uint8_t> png, panorama_picture& out,
                              std::span<const pictures::rgb> target) {
    out = panorama_picture{};
    if (std::string other = wrong_kind_text(png, file_kind::png_picture); !other.empty()) return other;
    pictures::png_conversion converted = pictures::read_png_picture(png, target);
    if (!converted.error.empty()) return converted.error;
    const pictures::indexed_picture& picture = converted.picture;
    if (std::string problem = panorama_size_problem(picture.width, picture.height); !problem.empty())
        return problem;
    out.rows = picture.height;
    out.pixels = std::move(converted.picture.pixels);
    out.warnings = std::move(converted.warnings);
    out.notes = std::move(converted.notes);
    // A grayscale picture holds indices into some other palette, not colours.
    if (!picture.from_grayscale) {
        // Only the first palette_entries colours are converted, so the rest of the colour table is
        // not taken for part of the game palette. Moving the pixels out above left the colours
        // untouched.
        const std::span<const pictures::rgb> entries(picture.colours.data(), converted.palette_entries);
        out.game_palette = pictures::vga_palette_bytes(entries);
        out.palette_entries = converted.palette_entries;
        out.six_bit_changes = pictures::six_bit_changes(entries);
    }
    return "";
}

}  // namespace kit
