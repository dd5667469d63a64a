// The band of a stadium master file: the rows of its unpacked panorama that
// the views are cut from, BAND_START_OFFSET up to BAND_END_OFFSET of the
// stream.
#pragma once

#include <cstdint>

#include "stadium_files/geometry.h"

// Stores the bytes of a chunk of the unpacked stream that starts at
// stream_offset and falls inside the band at their place in band; drops the
// rest. Any offset and count are fine: the sum is not allowed to wrap.
void keep_band_bytes(uint8_t band[BAND_BYTES], uint64_t stream_offset, const uint8_t* chunk, uint32_t count);
