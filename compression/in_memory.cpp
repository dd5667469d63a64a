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

// A chunk of 0 would read as the end of the input at once; take it as 1.
uint16_t usable_chunk(uint16_t source_chunk) {
    return std::max<uint16_t>(source_chunk, 1);
}

struct capped_appender {
    std::vector<uint8_t>& out;
    std::size_t max_bytes;
};

// Takes a chunk whole or refuses it, so the result never exceeds the cap.
bool append_bytes(void* context, const uint8_t* buffer, uint16_t count) {
    auto& a = *static_cast<capped_appender*>(context);
    if (count > a.max_bytes - a.out.size()) return false;
    a.out.insert(a.out.end(), buffer, buffer + count);
    return true;
}

result decompress_capped(std::span<const uint8_t> input, uint16_t source_chunk, std::size_t max_bytes) {
    result r;
    span_reader reader{input, usable_chunk(source_chunk)};
    capped_appender appender{r.bytes, max_bytes};
    const auto work = std::make_unique<uint8_t[]>(DECOMPRESS_WORK_BYTES);
    r.code = decompress(byte_source{read_span, &reader}, byte_sink{append_bytes, &appender}, work.get());
    return r;
}

}  // namespace

result compress_bytes(std::span<const uint8_t> input, uint16_t literal_mode, uint16_t dictionary_size,
                      int level, uint16_t source_chunk) {
    result r;
    span_reader reader{input, usable_chunk(source_chunk)};
    capped_appender appender{r.bytes, SIZE_MAX};
    const auto work = std::make_unique<uint8_t[]>(COMPRESS_WORK_BYTES);
    r.code = compress(byte_source{read_span, &reader}, byte_sink{append_bytes, &appender}, work.get(),
                      literal_mode, dictionary_size, level);
    return r;
}

result decompress_bytes(std::span<const uint8_t> input, uint16_t source_chunk) {
    return decompress_capped(input, source_chunk, SIZE_MAX);
}

result decompress_bytes_at_most(std::span<const uint8_t> input, std::size_t max_bytes) {
    return decompress_capped(input, UINT16_MAX, max_bytes);
}

}  // namespace packed
