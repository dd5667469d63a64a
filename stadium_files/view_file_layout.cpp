/*
 * Converts between view sizes and trailer bytes, the same on any host byte order, and derives the
 * views' offsets from a running sum.
 */
#include "stadium_files/view_file_layout.h"

void write_trailer(const uint16_t packed_size[VIEW_COUNT], uint8_t trailer[TRAILER_BYTES]) {
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        // A size of 0x1234 is stored as 0x34, 0x12.
        trailer[2 * v] = static_cast<uint8_t>(packed_size[v] & 0xff);
        trailer[2 * v + 1] = static_cast<uint8_t>(packed_size[v] >> 8);
    }
}

uint32_t read_trailer(const uint8_t* file, std::size_t file_bytes, view_chunk chunks[VIEW_COUNT]) {
    const uint8_t* trailer = file + file_bytes - TRAILER_BYTES;
    uint32_t offset = 0;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        chunks[v].offset = offset;
        chunks[v].packed_size = static_cast<uint16_t>(trailer[2 * v] | trailer[2 * v + 1] << 8);
        // Sizes of 10 and 20 put view 1 at 10 and view 2 at 30.
        offset += chunks[v].packed_size;
    }
    return offset + TRAILER_BYTES;
}
