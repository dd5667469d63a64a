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

// A picture's samples as decoded (row bytes of its header times its rows),
// before they become one index a pixel. Checked from the header, before any
// memory is taken: rows are converted as they are decoded, but an
// interlaced picture needs all of them at once. A 1120-wide 8-bit RGB
// picture of 65,535 rows is within it; a 16-bit RGB picture passes it
// beyond 39,945 rows of 1120.
inline constexpr uint64_t MAX_DECODED_PICTURE_BYTES = uint64_t{256} << 20;

// PNG files of the largest picture accepted are far below this.
inline constexpr size_t MAX_PNG_FILE_BYTES = size_t{256} << 20;

}  // namespace pictures
