// Whole-buffer compress and decompress over the context callbacks.
#include "packed_stream.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace packed {
namespace {

struct span_reader {
    std::span<const uint8_t> rest;
    uint16_t chunk;
};

uint16_t read_span(void* context, uint8_t* buffer, uint16_t* count) {
    auto& r = *static_cast<span_reader*>(context);
    const auto n = static_cast<uint16_t>(std::min<std::size_t>({*count, r.chunk, r.rest.size()}));
    if (n != 0) std::memcpy(buffer, r.rest.data(), n);
    r.rest = r.rest.subspan(n);
    *count = n;
    return n;
}

struct capped_output {
    std::vector<uint8_t>& bytes;
    std::size_t cap;
    bool over_cap = false;
};

// Takes what fits under the cap; a chunk that does not fit whole is refused
// after its first bytes, so the result is the same whatever the chunking.
bool append_bytes(void* context, const uint8_t* buffer, uint16_t count) {
    auto& out = *static_cast<capped_output*>(context);
    const std::size_t room = out.cap - out.bytes.size();
    out.over_cap = count > room;
    const std::size_t taken = out.over_cap ? room : count;
    out.bytes.insert(out.bytes.end(), buffer, buffer + taken);
    return !out.over_cap;
}

status cap_status(status s, const capped_output& out) {
    return s == status::output_failed && out.over_cap ? status::output_too_small : s;
}

// A chunk of 0 would read as the end of the input at once; take it as 1.
uint16_t usable_chunk(uint16_t source_chunk) {
    return std::max<uint16_t>(source_chunk, 1);
}

}  // namespace

result compress_bytes(std::span<const uint8_t> input, uint16_t literal_mode, uint16_t dictionary_size,
                      int level, uint16_t source_chunk) {
    result r;
    span_reader reader{input, usable_chunk(source_chunk)};
    const auto work = std::make_unique<uint8_t[]>(COMPRESS_WORK_BYTES);
    capped_output out{r.bytes, SIZE_MAX};
    r.code = compress(byte_source{read_span, &reader}, byte_sink{append_bytes, &out}, work.get(),
                      literal_mode, dictionary_size, level);
    return r;
}

result decompress_bytes(std::span<const uint8_t> input, std::size_t max_output, uint16_t source_chunk) {
    result r;
    span_reader reader{input, usable_chunk(source_chunk)};
    const auto work = std::make_unique<uint8_t[]>(DECOMPRESS_WORK_BYTES);
    capped_output out{r.bytes, max_output};
    r.code = cap_status(
        decompress(byte_source{read_span, &reader}, byte_sink{append_bytes, &out}, work.get()), out);
    return r;
}

}  // namespace packed
