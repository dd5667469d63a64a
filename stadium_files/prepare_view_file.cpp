/*
 * Decompresses the master panorama into the caller's band, then packs the views cut from it into
 * the sink; one work area serves both steps in turn.
 */
#include "stadium_files/prepare_view_file.h"

#include <cstring>

#include "stadium_files/master_band.h"

namespace {

struct band_output {
    uint8_t* band;
    uint64_t stream_offset;
    static bool write(void* context, const uint8_t* buffer, uint16_t count) {
        auto* self = static_cast<band_output*>(context);
        keep_band_bytes(self->band, self->stream_offset, buffer, count);
        self->stream_offset += count;
        return true;
    }
};

}  // namespace

packed::status load_band(const packed::byte_source& master, uint8_t band[BAND_BYTES], void* work_area) {
    // Rows that a short or damaged stream does not reach stay zero.
    std::memset(band, 0, BAND_BYTES);
    band_output output{band, 0};
    return packed::decompress(master, {band_output::write, &output}, work_area);
}

packed::status prepare_view_file(const packed::byte_source& master, uint8_t band[BAND_BYTES],
                                 const view_packing_memory& memory, const view_file_sink& sink) {
    // The views are packed even when decoding failed, so the caller must check the returned status
    // before using them.
    const packed::status decoded = load_band(master, band, memory.work_area);
    pack_stadium_views(band, memory, sink);
    return decoded;
}
