// Loading the band of the panorama from which the views are cut.
#pragma once

#include <cstdint>

#include "stadium_files/geometry.h"

// Rows BAND_FIRST_ROW up to BAND_END_ROW of the panorama, one flat array;
// zero until load_panorama_band stores the stream bytes that fall in it.
extern uint8_t panorama_band[BAND_BYTES];

// Decompressed bytes already handed to band_sink.
extern uint32_t panorama_offset;

// Decompresses "stadiums\<name>.sdm" and keeps the bytes of the band rows.
// A missing or unopenable master file, or an unsafe name, leaves the band as
// it is; a damaged stream leaves what arrived before the damage.
void load_panorama_band(const char* name);

// The decompressor's source: reads from the open master file.
uint16_t master_source(uint8_t* buffer, uint16_t* count);

// The decompressor's sink: stores the bytes of the chunk that fall inside the
// band and drops the rest, whatever the chunk sizes. Callable on its own
// (set panorama_offset first).
void band_sink(uint8_t* buffer, uint16_t* count);
