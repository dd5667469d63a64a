// Which palette a picture written by the kit is shown with: the one the
// user names, else the one stored beside the stadium, else grayscale.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pictures/palette.h"

namespace kit {

struct palette_choice {
    pictures::palette colours = pictures::grayscale_palette();
    std::string file;   // the palette file used; empty for grayscale
    std::string error;  // names what is wrong with `file`
};

// Reads a palette file: a palette PNG, a JASC-PAL file or a raw palette,
// each read no further than its kind can be long (64 KiB for JASC-PAL, one
// byte past 768 for raw). Returns an error text ("" on success).
std::string load_palette_file(const std::string& path, pictures::palette& out);

// The colours a palette file defines, as it gives them (a palette PNG's
// PLTE in 8 bits, a JASC-PAL file's count of colours): what pack maps a
// picture to. Returns an error text ("" on success).
std::string load_palette_entries(const std::string& path, std::vector<pictures::rgb>& entries);

// Both from one read, for a palette that may be standard input: the
// entries to map to and the colours to show.
std::string load_palette(const std::string& path, std::vector<pictures::rgb>& entries,
                         pictures::palette& shown);

palette_choice choose_palette(const std::string* given, const std::optional<std::filesystem::path>& beside);

}  // namespace kit
