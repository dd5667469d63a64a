/*
 * Cuts a view from the loaded panorama band and packs it through two callbacks that keep their
 * progress in global counters. compress_view resets the counters for each view; the packed area,
 * its capacity and the work area must be set before it is called.
 */
#include "stadium_prep/view_compressor.h"

#include <cstring>

#include "packed_stream.hpp"
#include "stadium_files/view_cutter.h"
#include "stadium_prep/failure_flag.h"
#include "stadium_prep/panorama_band.h"

uint8_t view_buffer[VIEW_BYTES];
uint8_t* packed_area;
uint32_t packed_capacity;
void* compress_work_area;
uint32_t view_read_offset;
uint32_t packed_length;
uint16_t packed_size[VIEW_COUNT];

namespace {

// Passed by address, as the library's plain interface takes them.
uint16_t literal_mode;
uint16_t dictionary_size;

}  // namespace

void compress_view(uint8_t v) {
    cut_table_view(panorama_band, v, view_buffer);

    literal_mode = packed::LITERALS_BINARY;
    dictionary_size = 4096;
    packed_length = 0;
    view_read_offset = 0;
    packed::compress(view_source, packed_sink, compress_work_area, &literal_mode, &dictionary_size);

    // A length of 65536 becomes 0 here, so packed_length, not this entry, decides whether the view
    // fits.
    packed_size[v] = static_cast<uint16_t>(packed_length);

    if (packed_length > PACKED_SIZE_LIMIT) {
        failure_flag = 1;
        if (oversized_view == NO_VIEW) oversized_view = v;
    }
}

uint16_t view_source(uint8_t* buffer, uint16_t* count) {
    // With 100 bytes left, a request for 4096 is cut to 100, and the next call returns 0, which
    // ends the input.
    if (view_read_offset + *count > VIEW_BYTES) *count = static_cast<uint16_t>(VIEW_BYTES - view_read_offset);
    if (*count != 0) {
        std::memcpy(buffer, view_buffer + view_read_offset, *count);
        view_read_offset += *count;
    }
    return *count;
}

void packed_sink(uint8_t* buffer, uint16_t* count) {
    const uint32_t n = *count;
    if (packed_length < packed_capacity) {
        const uint32_t room = packed_capacity - packed_length;
        std::memcpy(packed_area + packed_length, buffer, n < room ? n : room);
    }
    packed_length += n;
}
