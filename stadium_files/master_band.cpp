/*
 * Clips a chunk of a byte stream to the band and copies what overlaps.
 */
#include "stadium_files/master_band.h"

#include <cstring>

void keep_band_bytes(uint8_t band[BAND_BYTES], uint64_t stream_offset, const uint8_t* chunk, uint32_t count) {
    const uint64_t start = stream_offset;
    const uint64_t end = start + count;
    const uint64_t kept_start = start > BAND_START_OFFSET ? start : BAND_START_OFFSET;
    const uint64_t kept_end = end < BAND_END_OFFSET ? end : BAND_END_OFFSET;
    // A chunk wholly outside the band leaves kept_start >= kept_end, and the unsigned length would
    // wrap.
    if (kept_start < kept_end)
        std::memcpy(band + (kept_start - BAND_START_OFFSET), chunk + (kept_start - start),
                    kept_end - kept_start);
}
