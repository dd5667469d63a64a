#include "kit/palette_choice.h"

#include <cstring>

#include "kit_io/file_io.h"
#include "pictures/png_io.h"

namespace kit {

namespace {

// Reads a palette file as far as its kind allows, told by its first bytes:
// a palette PNG (which may be a whole picture) up to the PNG cap, a JASC-PAL
// file up to MAX_PALETTE_FILE_BYTES, anything else, a raw palette, one byte
// past RAW_PALETTE_BYTES. A larger file is refused before it is parsed, as
// standard input or a FIFO of endless bytes is.
std::string read_palette_bytes(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::string error;
    const int fd = open_input(path, error);
    if (fd < 0) return error;
    constexpr size_t KIND_BYTES = 8;  // a PNG signature, "JASC-PAL"
    error = read_up_to(fd, KIND_BYTES, bytes);
    const bool png = pictures::looks_like_png(bytes);
    const bool jasc = bytes.size() == KIND_BYTES && std::memcmp(bytes.data(), "JASC-PAL", KIND_BYTES) == 0;
    const size_t most = png    ? pictures::MAX_PNG_FILE_BYTES
                        : jasc ? pictures::MAX_PALETTE_FILE_BYTES
                               : pictures::RAW_PALETTE_BYTES;
    if (error.empty()) error = read_up_to(fd, most + 1, bytes);
    close_input(fd);
    if (error.empty() && bytes.size() > most)
        error = png ? "larger than " + std::to_string(most) + " bytes"
                : jasc
                    ? pictures::palette_too_large_text()
                    : "larger than 768 bytes; a palette is 768 bytes (256 x red, green, blue) or a JASC-PAL "
                      "text file";
    if (!error.empty()) bytes.clear();
    return error;
}

// A palette file's colours as given, and as shown: a palette PNG is shown as
// the game shows it, through the 6-bit form pack stores.
std::string read_palette(const std::string& path, std::vector<pictures::rgb>& entries,
                         pictures::palette& shown) {
    entries.clear();
    std::vector<uint8_t> bytes;
    if (std::string error = read_palette_bytes(path, bytes); !error.empty()) return error;
    if (pictures::looks_like_png(bytes)) {
        if (std::string error = pictures::read_png_palette(bytes, entries); !error.empty()) return error;
        return pictures::parse_palette(pictures::vga_palette_bytes(entries), shown);
    }
    unsigned count = 0;
    if (std::string error = pictures::parse_palette(bytes, shown, nullptr, &count); !error.empty())
        return error;
    entries.assign(shown.begin(), shown.begin() + count);
    return "";
}

}  // namespace

std::string load_palette_file(const std::string& path, pictures::palette& out) {
    std::vector<pictures::rgb> entries;
    return read_palette(path, entries, out);
}

std::string load_palette_entries(const std::string& path, std::vector<pictures::rgb>& entries) {
    pictures::palette shown;
    return load_palette(path, entries, shown);
}

std::string load_palette(const std::string& path, std::vector<pictures::rgb>& entries,
                         pictures::palette& shown) {
    if (std::string error = read_palette(path, entries, shown); !error.empty()) return error;
    if (entries.empty()) return "PNG palette holds no colours";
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
