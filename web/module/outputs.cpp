/*
 * Holds one byte buffer per output kind and the latest fault sentence, both static, so pointers
 * handed to the caller outlive the call but go stale once that buffer or sentence changes.
 */
#include "outputs.h"

#include <array>

#include <emscripten.h>

namespace {

std::array<std::vector<uint8_t>, OUTPUT_KINDS> outputs;
std::string fault;

}  // namespace

std::vector<uint8_t>& output(output_kind kind) {
    return outputs[static_cast<int>(kind)];
}

void keep_colours(const pictures::palette& colours) {
    auto& bytes = output(output_kind::colours);
    bytes.clear();
    for (const pictures::rgb& c : colours) bytes.insert(bytes.end(), {c.r, c.g, c.b});
}

const char* fault_text(std::string text) {
    // Overwrites the previous sentence, even when text is empty.
    fault = std::move(text);
    return fault.empty() ? nullptr : fault.c_str();
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const uint8_t* studio_output(int kind) {
    return outputs[kind].data();
}

EMSCRIPTEN_KEEPALIVE uint32_t studio_output_size(int kind) {
    return static_cast<uint32_t>(outputs[kind].size());
}

}  // extern "C"
