// Checking a stadium view file (its layout: stadium_files/view_file_layout.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stadium_files/view_file_layout.h"

namespace pictures {

using ::view_chunk;

struct view_file_report {
    std::string fault;  // the first fault found; empty when the file is sound
    std::array<view_chunk, VIEW_COUNT> chunks{};
    // Filled only when asked for and the file is sound: VIEW_BYTES per view.
    std::array<std::vector<uint8_t>, VIEW_COUNT> views;
};

// Whether the last TRAILER_BYTES are sizes that add up to the rest: a view
// file's layout (its first chunk alone also decodes as a packed stream).
bool has_view_file_layout(std::span<const uint8_t> bytes);

// Checks, in this order: the length against the trailer, then for each view
// in turn that its chunk decodes, to exactly VIEW_BYTES bytes, with nothing
// after the end of its stream.
view_file_report check_view_file(std::span<const uint8_t> file, bool keep_views);

}  // namespace pictures
