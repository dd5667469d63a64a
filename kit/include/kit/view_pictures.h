// The pictures of the seven views in an output directory: view-0.png ...
// view-6.png (palette PNG, what the game shows) and views.png, the sheet.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures/palette.h"
#include "stadium_files/geometry.h"

namespace kit {

using view_pixels = std::array<std::vector<uint8_t>, VIEW_COUNT>;

inline constexpr const char* SHEET_FILE_NAME = "views.png";

// The eight files write_view_pictures writes, views first.
std::vector<std::string> view_picture_paths(const std::filesystem::path& out_dir);

// Creates out_dir if needed and writes the eight pictures. Returns -1 on
// success; otherwise prints the message naming the file and returns 1.
int write_view_pictures(const std::filesystem::path& out_dir, const view_pixels& views,
                        const pictures::palette& colours);

}  // namespace kit
