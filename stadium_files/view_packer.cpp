#include "stadium_files/view_packer.h"

#include <cstring>

#include "stadium_files/game_packing.h"
#include "stadium_files/view_cutter.h"

namespace {

// The compressor's input: the view, once, then its end.
struct view_input {
    const uint8_t* view;
    uint32_t view_read_offset;
    static uint16_t view_source(void* context, uint8_t* buffer, uint16_t* count) {
        auto* self = static_cast<view_input*>(context);
        if (self->view_read_offset + *count > VIEW_BYTES)
            *count = static_cast<uint16_t>(VIEW_BYTES - self->view_read_offset);
        if (*count != 0) {
            std::memcpy(buffer, self->view + self->view_read_offset, *count);
            self->view_read_offset += *count;
        }
        return *count;
    }
};

// The compressor's output: the packed area as far as it reaches; the rest
// is only counted.
struct packed_output {
    uint8_t* area;
    uint32_t packed_length;
    static bool packed_sink(void* context, const uint8_t* buffer, uint16_t count) {
        auto* self = static_cast<packed_output*>(context);
        if (self->packed_length < PACKED_AREA_BYTES) {
            const uint32_t room = PACKED_AREA_BYTES - self->packed_length;
            std::memcpy(self->area + self->packed_length, buffer, count < room ? count : room);
        }
        self->packed_length += count;
        return true;
    }
};

// Cuts view v out of the band and packs it on its own into the packed area;
// returns its packed length, which may exceed the area.
uint32_t compress_view(uint8_t v, const uint8_t band[BAND_BYTES], const view_packing_memory& memory) {
    cut_table_view(band, v, memory.view);
    view_input input{memory.view, 0};
    packed_output output{memory.packed_area, 0};
    // Nothing to report: the source cannot fail and the sink takes everything.
    packed::compress({view_input::view_source, &input}, {packed_output::packed_sink, &output},
                     memory.work_area, GAME_LITERAL_MODE, GAME_DICTIONARY_SIZE);
    return output.packed_length;
}

}  // namespace

void pack_stadium_views(const uint8_t band[BAND_BYTES], const view_packing_memory& memory,
                        const view_file_sink& sink) {
    uint16_t packed_size[VIEW_COUNT];
    for (uint8_t v = 0; v < VIEW_COUNT; ++v) {
        sink.view_started(sink.context, v);
        const uint32_t packed_length = compress_view(v, band, memory);
        packed_size[v] = static_cast<uint16_t>(packed_length);
        sink.view_packed(sink.context, v,
                         packed_length <= MAX_PACKED_VIEW_BYTES ? memory.packed_area : nullptr,
                         packed_length);
    }
    uint8_t trailer[TRAILER_BYTES];
    write_trailer(packed_size, trailer);
    sink.trailer_ready(sink.context, trailer);
}
