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

bool append_bytes(void* context, const uint8_t* buffer, uint16_t count) {
    auto& out = *static_cast<std::vector<uint8_t>*>(context);
    out.insert(out.end(), buffer, buffer + count);
    return true;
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
    r.code = compress(byte_source{read_span, &reader}, byte_sink{append_bytes, &r.bytes}, work.get(),
                      literal_mode, dictionary_size, level);
    return r;
}

result decompress_bytes(std::span<const uint8_t> input, uint16_t source_chunk) {
    result r;
    span_reader reader{input, usable_chunk(source_chunk)};
    const auto work = std::make_unique<uint8_t[]>(DECOMPRESS_WORK_BYTES);
    r.code = decompress(byte_source{read_span, &reader}, byte_sink{append_bytes, &r.bytes}, work.get());
    return r;
}

}  // namespace packed
