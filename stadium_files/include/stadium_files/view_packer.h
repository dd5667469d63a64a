// The views of a band as the stadium view file holds them: each cut, packed
// on its own and handed over as soon as it is packed, then the size trailer.
// One packed view is held at a time, in memory the caller owns.
#pragma once

#include <cstdint>

#include "packed_stream.hpp"
#include "stadium_files/geometry.h"
#include "stadium_files/view_file_layout.h"

// Room for one packed view: as much as the trailer can record. A view that
// packs to more is counted in full but only that much of it is stored.
inline constexpr uint32_t PACKED_AREA_BYTES = MAX_PACKED_VIEW_BYTES;

// The memory the views are packed in, all taken by the caller beforehand.
struct view_packing_memory {
    uint8_t* view;         // VIEW_BYTES: the view being packed
    uint8_t* packed_area;  // PACKED_AREA_BYTES: its packed bytes
    void* work_area;       // packed::COMPRESS_WORK_BYTES: the compressor's
};

// Where the pieces of the view file go, in file order.
struct view_file_sink {
    void* context;
    // View v is about to be cut and packed.
    void (*view_started)(void* context, uint8_t v);
    // View v packed to packed_length bytes. bytes holds them when they fit
    // the trailer (packed_length <= MAX_PACKED_VIEW_BYTES), else it is null: such
    // a view cannot be stored in the file.
    void (*view_packed)(void* context, uint8_t v, const uint8_t* bytes, uint32_t packed_length);
    // The size trailer, after the last view: the low 16 bits of each length.
    void (*trailer_ready)(void* context, const uint8_t trailer[TRAILER_BYTES]);
};

// Packs views 0 to VIEW_COUNT - 1 of band in order, each on its own the way
// the game packs its files (stadium_files/game_packing.h).
void pack_stadium_views(const uint8_t band[BAND_BYTES], const view_packing_memory& memory,
                        const view_file_sink& sink);
