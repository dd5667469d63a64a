// The three prefix codes in the form the bit stream carries them.
//
// A canonical code is assigned by (length, symbol) order and is written most
// significant bit first with every bit inverted. Since the bit stream is read
// from the least significant bit of each byte, we store each code already
// inverted and bit-reversed: `bits` can then be written or compared as a plain
// `length`-bit field, first stream bit in bit 0.
#pragma once

#include <array>
#include <cstdint>

#include "format.h"

namespace packed_internal::codes {

struct stream_code {
    uint16_t bits;
    uint8_t length;
};

template <unsigned N>
constexpr std::array<stream_code, N> build_stream_codes(const uint8_t (&lengths)[N]) {
    std::array<stream_code, N> out{};
    unsigned code = 0;
    unsigned previous_length = 0;
    bool first = true;
    for (unsigned len = 1; len <= 16; ++len) {
        for (unsigned s = 0; s < N; ++s) {
            if (lengths[s] != len) continue;
            if (first) {
                code = 0;
                first = false;
            } else {
                code = (code + 1) << (len - previous_length);
            }
            previous_length = len;
            unsigned stream = 0;  // inverted, first (most significant) code bit in bit 0
            for (unsigned b = 0; b < len; ++b) stream |= ((~code >> (len - 1 - b)) & 1u) << b;
            out[s] = {static_cast<uint16_t>(stream), static_cast<uint8_t>(len)};
        }
    }
    return out;
}

inline constexpr auto LENGTH_CODES = [] {
    uint8_t l[format::LENGTH_SYMBOLS] = {};
    for (unsigned s = 0; s < format::LENGTH_SYMBOLS; ++s) l[s] = format::LENGTH_TABLE[s].code_length;
    return build_stream_codes(l);
}();
inline constexpr auto DISTANCE_CODES = build_stream_codes(format::DISTANCE_CODE_LENGTH);
inline constexpr auto LITERAL_CODES = build_stream_codes(format::LITERAL_CODE_LENGTH);

// From the format description: length symbol 0 (canonical 00) is the stream
// bits 1,1; symbol 15 (canonical 1111111) is seven 0 bits.
static_assert(LENGTH_CODES[0].bits == 0b11 && LENGTH_CODES[0].length == 2);
static_assert(LENGTH_CODES[15].bits == 0 && LENGTH_CODES[15].length == 7);
static_assert(DISTANCE_CODES[0].bits == 0b11 && DISTANCE_CODES[0].length == 2);
static_assert(DISTANCE_CODES[63].bits == 0 && DISTANCE_CODES[63].length == 8);

}  // namespace packed_internal::codes
