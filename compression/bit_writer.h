// Collects stream bits LSB-first into a small byte buffer and hands full
// buffers to the caller's sink. Once the sink refuses, the writer stops
// calling it and remembers the failure; the encoder checks `failed` between
// blocks so a refusing sink costs at most one block of wasted work.
#pragma once

#include <cstdint>
#include <cstring>

#include "compression/encoder_tokens.h"
#include "internal_namespace.h"

namespace packed_internal::encoder {

inline constexpr unsigned OUTPUT_BUFFER_BYTES = 512;

struct bit_writer {
    uint64_t pending;  // bits not yet in `buffer`, first in bit 0
    unsigned pending_bits;
    unsigned used;  // bytes of `buffer` filled
    bool failed;
    const byte_sink* sink;
    uint8_t buffer[OUTPUT_BUFFER_BYTES];
};

inline void writer_start(bit_writer& w, const byte_sink* sink) {
    w.pending = 0;
    w.pending_bits = 0;
    w.used = 0;
    w.failed = false;
    w.sink = sink;
}

inline void writer_flush_buffer(bit_writer& w) {
    if (w.used != 0 && !w.failed)
        w.failed = !w.sink->write(w.sink->context, w.buffer, static_cast<uint16_t>(w.used));
    w.used = 0;
}

// count <= 32.
inline void put_bits(bit_writer& w, uint32_t bits, unsigned count) {
    w.pending |= uint64_t{bits} << w.pending_bits;
    w.pending_bits += count;
    if (w.pending_bits >= 32) {
        if (w.used + 4 > OUTPUT_BUFFER_BYTES) writer_flush_buffer(w);
        uint8_t* out = w.buffer + w.used;
        out[0] = static_cast<uint8_t>(w.pending);
        out[1] = static_cast<uint8_t>(w.pending >> 8);
        out[2] = static_cast<uint8_t>(w.pending >> 16);
        out[3] = static_cast<uint8_t>(w.pending >> 24);
        w.used += 4;
        w.pending >>= 32;
        w.pending_bits -= 32;
    }
}

inline void put_field(bit_writer& w, bit_field f) {
    put_bits(w, f.bits, f.count);
}

// Pads the last byte with zero bits and delivers everything.
inline void writer_finish(bit_writer& w) {
    while (w.pending_bits > 0) {
        if (w.used == OUTPUT_BUFFER_BYTES) writer_flush_buffer(w);
        w.buffer[w.used++] = static_cast<uint8_t>(w.pending);
        w.pending >>= 8;
        w.pending_bits = w.pending_bits > 8 ? w.pending_bits - 8 : 0;
    }
    writer_flush_buffer(w);
}

}  // namespace packed_internal::encoder
