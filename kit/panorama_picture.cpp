#include "kit/panorama_picture.h"

#include "kit/file_io.h"
#include "kit/png_io.h"
#include "stadium_files/geometry.h"

namespace kit {

std::string load_panorama_picture(const std::string& path, panorama_picture& out) {
    out = panorama_picture{};
    std::vector<uint8_t> png;
    if (std::string error = read_file(path, MAX_PNG_FILE_BYTES, png); !error.empty()) return error;
    indexed_picture picture;
    if (std::string error = read_indexed_png(png, picture); !error.empty()) return error;
    if (picture.width != PANORAMA_WIDTH)
        return std::to_string(picture.width) + " pixels wide; a panorama must be " +
               std::to_string(PANORAMA_WIDTH) + " pixels wide";
    if (picture.height < BAND_END_ROW)
        return std::to_string(picture.height) + " rows high; a panorama needs at least " +
               std::to_string(BAND_END_ROW) + " rows (the views reach down to row " +
               std::to_string(BAND_END_ROW - 1) + ")";
    out.rows = picture.height;
    out.pixels = std::move(picture.pixels);
    // A grayscale picture holds indices into some other palette, not colours.
    if (!picture.from_grayscale) out.game_palette = vga_palette_bytes(picture.colours);
    return "";
}

}  // namespace kit
