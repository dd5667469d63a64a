/*
 * Turns a PNG into the pixel indices of a panorama, together with its palette in the game's 6-bit
 * form and the remarks the commands print. The file loader only reads the bytes and hands them to
 * the PNG converter, which a caller already holding the bytes can use directly. Errors come back
 * as text, empty on success, and the output is reset first, so a failure leaves it blank.
 */
#include "kit/panorama_picture.h"

#include "kit/file_kind.h"
#include "kit_io/file_io.h"
#include "pictures/png_io.h"
#include "stadium_files/geometry.h"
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
    const pictures::indexed_picture& picture = converted.picture;
    // Too many colours is held back here, so that it can be reported together with a wrong size.
    if (!converted.error.empty() && converted.too_many_colours == 0) return converted.error;
    // Every problem of the picture's shape in one message: its width, its
    // height, its colours.
    std::string problems;
    auto add = [&](const std::string& problem) {
        if (problem.empty()) return;
        problems += (problems.empty() ? "" : "; also ") + problem;
    };
    // Each call pairs one measured side with a constant for the other, so width and height are
    // judged apart. A picture 1000 wide and 300 high gets both problems, joined by "; also ".
    add(panorama_size_problem(picture.width, BAND_END_ROW));
    add(panorama_size_problem(PANORAMA_WIDTH, picture.height));
    if (converted.too_many_colours != 0)
        add(pictures::too_many_colours_problem(converted.kind, converted.too_many_colours,
                                               "map its colours to a palette with --palette FILE"));
    if (!problems.empty()) return problems;
    out.rows = picture.height;
    // Only the pixels are moved out; picture still refers to converted, and its colours are read
    // below.
    out.pixels = std::move(converted.picture.pixels);
    out.warnings = std::move(converted.warnings);
    out.notes = std::move(converted.notes);
    // A grayscale picture holds indices into some other palette, not colours.
    if (!picture.from_grayscale) {
        const std::span<const pictures::rgb> entries(picture.colours.data(), converted.palette_entries);
        out.game_palette = pictures::vga_palette_bytes(entries);
        out.palette_entries = converted.palette_entries;
        out.six_bit_changes = pictures::six_bit_changes(entries);
    }
    return "";
}

}  // namespace kit
