// From a master file to the stadium view file, in memory, with each view's
// packed length reported to the page as it is known.
#include <emscripten.h>

#include <cstring>
#include <memory>
#include <span>

#include "kit/master_file.h"
#include "packed_stream.hpp"
#include "stadium_files/master_band.h"
#include "stadium_files/view_cutter.h"
#include "stadium_files/view_file_layout.h"
#include "web/module/outputs.h"

namespace {

EM_JS(void, report_view_packed, (int view, double packed_length), {
    if (Module["onViewPacked"]) Module["onViewPacked"](view, packed_length);
});

uint8_t band[BAND_BYTES];
uint64_t band_offset;
uint32_t packed_lengths[VIEW_COUNT];
bool view_file_complete;

struct memory_input {
    const uint8_t* bytes;
    uint32_t left;
    static uint16_t read(void* context, uint8_t* buffer, uint16_t* count) {
        auto* self = static_cast<memory_input*>(context);
        if (*count > self->left) *count = static_cast<uint16_t>(self->left);
        std::memcpy(buffer, self->bytes, *count);
        self->bytes += *count;
        self->left -= *count;
        return *count;
    }
};

bool band_sink(void*, const uint8_t* bytes, uint16_t count) {
    keep_band_bytes(band, band_offset, bytes, count);
    band_offset += count;
    return true;
}

}  // namespace

extern "C" {

// Packs a panorama's pixels as `stadium-kit pack` does; MASTER gets the file.
EMSCRIPTEN_KEEPALIVE int studio_pack_master(const uint8_t* pixels, uint32_t size) {
    packed::result master = kit::pack_master(std::span(pixels, size));
    output(MASTER) = std::move(master.bytes);
    return static_cast<int>(master.code);
}

// The master file's decode status.
EMSCRIPTEN_KEEPALIVE int studio_prepare(const uint8_t* master, uint32_t size) {
    std::memset(band, 0, sizeof band);
    band_offset = 0;
    auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    memory_input input{master, size};
    const packed::status decoded =
        packed::decompress({memory_input::read, &input}, {band_sink, nullptr}, work.get());
    output(BAND).assign(band, band + BAND_BYTES);

    std::vector<uint8_t>& file = output(VIEW_FILE);
    file.clear();
    view_file_complete = true;
    std::vector<uint8_t> view(VIEW_BYTES);
    uint16_t packed_size[VIEW_COUNT];
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        cut_table_view(band, v, view.data());
        packed::result packed_view = packed::compress_bytes(view, packed::LITERALS_BINARY, 4096);
        packed_lengths[v] = static_cast<uint32_t>(packed_view.bytes.size());
        packed_size[v] = static_cast<uint16_t>(packed_lengths[v]);
        if (packed_lengths[v] > UINT16_MAX) view_file_complete = false;
        file.insert(file.end(), packed_view.bytes.begin(), packed_view.bytes.end());
        report_view_packed(static_cast<int>(v), packed_lengths[v]);
    }
    uint8_t trailer[TRAILER_BYTES];
    write_trailer(packed_size, trailer);
    file.insert(file.end(), trailer, trailer + TRAILER_BYTES);
    return static_cast<int>(decoded);
}

EMSCRIPTEN_KEEPALIVE const char* studio_prepare_fault(int status) {
    const auto code = static_cast<packed::status>(status);
    if (code == packed::status::ok) return nullptr;
    if (packed::is_damaged(code))
        return fault_text(std::string("is damaged (") + packed::status_text(code) +
                          "); it cannot be a stadium master file.");
    return fault_text(std::string("ends before its picture does (") + packed::status_text(code) +
                      "); the file is cut short or is not a stadium master file.");
}

EMSCRIPTEN_KEEPALIVE const char* studio_status_text(int status) {
    return packed::status_text(static_cast<packed::status>(status));
}

EMSCRIPTEN_KEEPALIVE uint32_t studio_packed_length(uint32_t v) {
    return packed_lengths[v];
}

EMSCRIPTEN_KEEPALIVE bool studio_view_file_complete() {
    return view_file_complete;
}

// VIEW gets view v cut from the band of the latest studio_prepare.
EMSCRIPTEN_KEEPALIVE void studio_cut_view(uint32_t v) {
    output(VIEW).resize(VIEW_BYTES);
    cut_table_view(band, v, output(VIEW).data());
}

}  // extern "C"
