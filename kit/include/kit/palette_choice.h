// Which palette a picture written by the kit is shown with: the one the
// user names, else the one stored beside the stadium, else grayscale.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pictures/palette.h"

namespace kit {

struct palette_choice {
    pictures::palette colours = pictures::grayscale_palette();
    std::string file;   // the palette file used; empty for grayscale
    std::string error;  // names what is wrong with `file`
};

// Reads a palette file. Returns an error text ("" on success).
std::string load_palette_file(const std::string& path, pictures::palette& out);

palette_choice choose_palette(const std::string* given, const std::optional<std::filesystem::path>& beside);

}  // namespace kit
