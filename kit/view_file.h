// Reading and checking a stadium view file: seven packed views one after
// another, then a 14-byte trailer of their sizes (16-bit little-endian).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stadium_prep/geometry.h"

namespace kit {

// The largest file the trailer can describe.
inline constexpr size_t MAX_VIEW_FILE_BYTES = VIEW_COUNT * size_t{UINT16_MAX} + TRAILER_BYTES;

struct view_chunk {
    uint32_t offset = 0;
    uint16_t packed_size = 0;
};

struct view_file_report {
    std::string fault;  // the first fault found; empty when the file is sound
    std::array<view_chunk, VIEW_COUNT> chunks{};
    // Filled only when asked for and the file is sound: VIEW_BYTES per view.
    std::array<std::vector<uint8_t>, VIEW_COUNT> views;
};

// Checks, in this order: the length against the trailer, then for each view
// in turn that its chunk decodes, to exactly VIEW_BYTES bytes, with nothing
// after the end of its stream.
view_file_report check_view_file(std::span<const uint8_t> file, bool keep_views);

}  // namespace kit
