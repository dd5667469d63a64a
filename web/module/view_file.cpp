// An existing stadium view file, checked and unpacked as `stadium-kit check`
// and `stadium-kit views` do.
#include <emscripten.h>

#include <span>

#include "outputs.h"
#include "pictures/view_file_check.h"

namespace {

pictures::view_file_report opened;

}  // namespace

extern "C" {

// Null when the file is sound, else what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* studio_read_view_file(const uint8_t* bytes, uint32_t size) {
    opened = pictures::check_view_file(std::span(bytes, size), true);
    if (!opened.fault.empty()) return fault_text("is not a sound stadium view file: " + opened.fault + ".");
    return nullptr;
}

// Null unless bytes opened as a master file are laid out as a stadium view
// file, whose first view alone would pass for a short master file.
EMSCRIPTEN_KEEPALIVE const char* studio_master_kind_fault(const uint8_t* bytes, uint32_t size) {
    if (!pictures::has_view_file_layout(std::span(bytes, size))) return nullptr;
    return fault_text("is a stadium view file, not a stadium master file; open it under a .cpd name.");
}

EMSCRIPTEN_KEEPALIVE uint32_t studio_view_file_packed_size(uint32_t v) {
    return opened.chunks[v].packed_size;
}

// The view output gets view v of the latest sound view file.
EMSCRIPTEN_KEEPALIVE void studio_unpacked_view(uint32_t v) {
    output(output_kind::view) = opened.views[v];
}

}  // extern "C"
