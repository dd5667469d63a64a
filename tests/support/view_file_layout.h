// The size trailer of a stadium view file, read here independently of the
// tool and the kit, for the checks of tests and fuzz targets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "stadium_prep/geometry.h"

namespace fixture {

// The seven chunk sizes from the last TRAILER_BYTES bytes of the file, which
// must be at least that long.
inline std::array<std::size_t, VIEW_COUNT> trailer_sizes(std::span<const uint8_t> file) {
    std::array<std::size_t, VIEW_COUNT> sizes{};
    const std::size_t trailer = file.size() - TRAILER_BYTES;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v)
        sizes[v] = file[trailer + 2 * v] | std::size_t{file[trailer + 2 * v + 1]} << 8;
    return sizes;
}

}  // namespace fixture
