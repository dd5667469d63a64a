#include "kit/palette_choice.h"

#include "kit/file_io.h"

namespace kit {

namespace {

// Far above any palette file: JASC-PAL of 256 colours is about 3 KB.
constexpr size_t MAX_PALETTE_FILE_BYTES = 64 * 1024;

}  // namespace

std::string load_palette_file(const std::string& path, palette& out) {
    std::vector<uint8_t> bytes;
    if (std::string error = read_file(path, MAX_PALETTE_FILE_BYTES, bytes); !error.empty()) return error;
    return parse_palette(bytes, out);
}

palette_choice choose_palette(const std::string* given, const std::optional<std::filesystem::path>& beside) {
    palette_choice choice;
    if (given)
        choice.file = *given;
    else if (beside)
        choice.file = beside->string();
    else
        return choice;
    choice.error = load_palette_file(choice.file, choice.colours);
    return choice;
}

}  // namespace kit
