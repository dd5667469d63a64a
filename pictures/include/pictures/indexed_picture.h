// A picture of palette indices, as the game's files hold pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/palette.h"

namespace pictures {

struct indexed_picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // row after row, one index per pixel
    palette colours{};            // grayscale for a grayscale PNG
    bool from_grayscale = false;
};

}  // namespace pictures
