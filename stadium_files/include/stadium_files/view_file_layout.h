// The stadium view file's layout: the seven packed views one after another,
// then a trailer of their sizes, 16-bit little-endian, in view order. No
// header: view v starts at the sum of the sizes before it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stadium_files/geometry.h"

inline constexpr uint32_t TRAILER_BYTES = VIEW_COUNT * 2;
static_assert(TRAILER_BYTES == 14);

// The most one trailer entry can say: a view that packs larger cannot be
// stored.
inline constexpr uint32_t MAX_PACKED_VIEW_BYTES = UINT16_MAX;

// The largest file the trailer can describe.
inline constexpr std::size_t MAX_VIEW_FILE_BYTES =
    VIEW_COUNT * std::size_t{MAX_PACKED_VIEW_BYTES} + TRAILER_BYTES;

struct view_chunk {
    uint32_t offset = 0;
    uint16_t packed_size = 0;
};

void write_trailer(const uint16_t packed_size[VIEW_COUNT], uint8_t trailer[TRAILER_BYTES]);

// Reads the trailer from the last TRAILER_BYTES of a file of file_bytes bytes
// (at least TRAILER_BYTES) into the place of each view's chunk. Returns the
// length the file must have for the trailer to describe it: the sum of the
// sizes plus TRAILER_BYTES.
uint32_t read_trailer(const uint8_t* file, std::size_t file_bytes, view_chunk chunks[VIEW_COUNT]);
