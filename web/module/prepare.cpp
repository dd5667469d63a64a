// From a master file to the stadium view file, in memory, through the same
// prepare_view_file as the tool; each view's packed length is reported to the
// page as soon as it is known.
#include <emscripten.h>

#include <cstring>
#include <memory>
#include <span>

#include "outputs.h"
#include "packed_stream.hpp"
#include "stadium_files/prepare_view_file.h"
#include "stadium_files/view_cutter.h"

namespace {

EM_JS(void, report_view_packed, (int view, double packed_length), {
    if (Module["onViewPacked"]) Module["onViewPacked"](view, packed_length);
});

uint8_t band[BAND_BYTES];
uint32_t packed_lengths[VIEW_COUNT];
bool view_file_complete;

struct memory_input {
    const uint8_t* bytes;
    uint32_t left;
    static uint16_t read(void* context, uint8_t* buffer, uint16_t* count) {
        auto* self = static_cast<memory_input*>(context);
        if (*count > self->left) *count = static_cast<uint16_t>(self->left);
        if (*count) std::memcpy(buffer, self->bytes, *count);
        self->bytes += *count;
        self->left -= *count;
        return *count;
    }
};

void append(std::vector<uint8_t>& to, const uint8_t* bytes, uint32_t count) {
    to.insert(to.end(), bytes, bytes + count);
}

// The view file builds up in its output; a view that cannot be stored leaves
// it incomplete, and it is then not offered.
void view_started(void*, uint8_t) {}

void view_packed(void*, uint8_t v, const uint8_t* bytes, uint32_t packed_length) {
    packed_lengths[v] = packed_length;
    if (bytes)
        append(output(output_kind::view_file), bytes, packed_length);
    else
        view_file_complete = false;
    report_view_packed(v, packed_length);
}

void trailer_ready(void*, const uint8_t trailer[TRAILER_BYTES]) {
    append(output(output_kind::view_file), trailer, TRAILER_BYTES);
}

}  // namespace

extern "C" {

// Prepares the view file of a master file and its band into their outputs.
// Returns the master file's decode status.
EMSCRIPTEN_KEEPALIVE int studio_prepare(const uint8_t* master, uint32_t size) {
    auto view = std::make_unique<uint8_t[]>(VIEW_BYTES);
    auto packed_area = std::make_unique<uint8_t[]>(PACKED_AREA_BYTES);
    auto work = std::make_unique<uint8_t[]>(packed::COMPRESS_WORK_BYTES);
    output(output_kind::view_file).clear();
    view_file_complete = true;
    memory_input input{master, size};
    const packed::status decoded =
        prepare_view_file({memory_input::read, &input}, band, {view.get(), packed_area.get(), work.get()},
                          {nullptr, view_started, view_packed, trailer_ready});
    output(output_kind::band).assign(band, band + BAND_BYTES);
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

// The view output gets view v cut from the band of the latest studio_prepare.
EMSCRIPTEN_KEEPALIVE void studio_cut_view(uint32_t v) {
    output(output_kind::view).resize(VIEW_BYTES);
    cut_table_view(band, v, output(output_kind::view).data());
}

}  // extern "C"
