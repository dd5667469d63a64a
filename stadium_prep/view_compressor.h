// Packing one view of the band into the packed area.
#pragma once

#include <cstdint>

#include "stadium_files/geometry.h"

// The packed area holds the largest view the 16-bit size trailer can record,
// taken whole before the view file is touched so that no allocation can fail
// half way through the file. Bytes past that are counted in packed_length but
// not stored: such a view cannot be written anyway.
inline constexpr uint32_t PACKED_SIZE_LIMIT = UINT16_MAX;
inline constexpr uint32_t PACKED_AREA_BYTES = PACKED_SIZE_LIMIT;

// The view being packed, row after row, VIEW_WIDTH bytes a row.
extern uint8_t view_buffer[VIEW_BYTES];

// Owned by write_view_file, which takes them for its own length: the packed
// area and the compressor's work area, used again for every view.
extern uint8_t* packed_area;
extern uint32_t packed_capacity;
extern void* compress_work_area;

// Bytes of view_buffer given to the compressor so far.
extern uint32_t view_read_offset;
// Packed bytes the compressor has delivered for the current view.
extern uint32_t packed_length;
// Low 16 bits of packed_length after each view was packed.
extern uint16_t packed_size[VIEW_COUNT];

// Cuts view v and packs it on its own into the packed area; records its size
// in packed_size[v]. A view that packs to more than PACKED_SIZE_LIMIT bytes
// sets failure_flag and, for the first such view, oversized_view.
void compress_view(uint8_t v);

// The compressor's source: hands out view_buffer, then reports its end.
uint16_t view_source(uint8_t* buffer, uint16_t* count);

// The compressor's sink: appends to the packed area, as far as it reaches.
void packed_sink(uint8_t* buffer, uint16_t* count);
