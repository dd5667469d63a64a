// The largest pictures the kit and the studio take or make: they bound the
// memory a hostile file can ask for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stadium_files/geometry.h"

namespace pictures {

// Tallest picture accepted or written.
inline constexpr uint32_t MAX_PICTURE_ROWS = 65535;
inline constexpr uint32_t MAX_PICTURE_PIXELS = PANORAMA_WIDTH * MAX_PICTURE_ROWS;

// PNG files of the largest picture accepted are far below this.
inline constexpr size_t MAX_PNG_FILE_BYTES = size_t{256} << 20;

}  // namespace pictures
