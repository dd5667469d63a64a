/*
 * Loads palette files and picks the one a picture is shown with. load_palette_file yields a full
 * palette for display, while load_palette_entries keeps just the colours the file defines, for
 * mapping pixels. Both send PNGs to read_png_palette and everything else to parse_palette.
 * choose_palette builds on the first of them.
 */
#include "kit/palette_choice.h"

#include "kit_io/file_io.h"
#include "pictures/png_io.h"

namespace kit {

std::string load_palette_file(const std::string& path, pictures::palette& out) {
    // A palette PNG may be a whole panorama picture, hence the PNG cap.
    std::vector<uint8_t> bytes;
    if (std::string error = read_file(path, pictures::MAX_PNG_FILE_BYTES, bytes); !error.empty())
        return error;
    if (!pictures::looks_like_png(bytes)) return pictures::parse_palette(bytes, out);
    // Shown as the game shows it: through the 6-bit form pack stores.
    std::vector<pictures::rgb> entries;
    if (std::string error = pictures::read_png_palette(bytes, entries); !error.empty()) return error;
    // The trip through 6 bits drops the low two bits of each value: 200 and 203 both become 50, so
    // they show alike.
    return pictures::parse_palette(pictures::vga_palette_bytes(entries), out);
}

std::string load_palette_entries(const std::string& path, std::vector<pictures::rgb>& entries) {
    entries.clear();
    std::vector<uint8_t> bytes;
    if (std::string error = read_file(path, pictures::MAX_PNG_FILE_BYTES, bytes); !error.empty())
        return error;
    if (pictures::looks_like_png(bytes)) {
        if (std::string error = pictures::read_png_palette(bytes, entries); !error.empty()) return error;
        // An empty list must not reach pack, where an empty target means no mapping at all.
        if (entries.empty()) return "PNG palette holds no colours";
        return "";
    }
    pictures::palette colours;
    unsigned count = 0;
    if (std::string error = pictures::parse_palette(bytes, colours, nullptr, &count); !error.empty())
        return error;
    // Cut to count, so that entries the file does not define cannot be picked as a nearest colour.
    entries.assign(colours.begin(), colours.begin() + count);
    return "";
}

palette_choice choose_palette(const std::string* given, const std::optional<std::filesystem::path>& beside) {
    palette_choice choice;
    if (given)
        choice.file = *given;
    else if (beside)
        choice.file = beside->string();
    else
        return choice;
    // A named file that fails is reported, not replaced by the one beside the stadium; file stays
    // set so the caller can name it.
    choice.error = load_palette_file(choice.file, choice.colours);
    return choice;
}

}  // namespace kit
