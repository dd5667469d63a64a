#include "kit/panorama_picture.h"

#include "kit/file_kind.h"
#include "kit_io/file_io.h"
#include "pictures/png_io.h"
#include "stadium_files/panorama_size.h"

namespace kit {

std::string load_panorama_picture(const std::string& path, panorama_picture& out) {
    out = panorama_picture{};
    std::vector<uint8_t> png;
    if (std::string error = read_file(path, pictures::MAX_PNG_FILE_BYTES, png); !error.empty()) return error;
    return panorama_from_png(png, out);
}

std::string panorama_from_png(std::span<const uint8_t> png, panorama_picture& out) {
    out = panorama_picture{};
    if (std::string other = wrong_kind_text(png, file_kind::png_picture); !other.empty()) return other;
    pictures::indexed_picture picture;
    if (std::string error = pictures::read_indexed_png(png, picture); !error.empty()) return error;
    if (std::string problem = panorama_size_problem(picture.width, picture.height); !problem.empty())
        return problem;
    out.rows = picture.height;
    out.pixels = std::move(picture.pixels);
    // A grayscale picture holds indices into some other palette, not colours.
    if (!picture.from_grayscale) out.game_palette = pictures::vga_palette_bytes(picture.colours);
    return "";
}

}  // namespace kit
