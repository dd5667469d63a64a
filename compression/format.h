// Constants and fixed code tables of the packed stream format.
//
// A stream is two header bytes (literal mode, dictionary size code) followed
// by an LSB-first bit stream of tokens: flag 0 + literal, or flag 1 + length
// code + extra bits [+ distance code + low bits]. Length 519 is the end
// marker. Everything that both directions need to agree on lives here.
//
// The tests keep a second copy of these tables, written from the format
// document (tests/support/format_tables.h), and compare the two: the copy
// is deliberate, so that a slip in an edit here is caught, not followed.
#pragma once

#include <cstdint>

#include "internal_namespace.h"

namespace packed_internal::format {

inline constexpr unsigned HEADER_BYTES = 2;

// Header byte 0.
inline constexpr uint8_t LITERAL_MODE_BINARY = 0;  // literals are 8 plain bits
inline constexpr uint8_t LITERAL_MODE_CODED = 1;   // literals use the literal code

// Header byte 1: the dictionary (window) is 64 << code bytes.
inline constexpr uint8_t MIN_DICTIONARY_CODE = 4;
inline constexpr uint8_t MAX_DICTIONARY_CODE = 6;
constexpr unsigned dictionary_bytes(unsigned code) {
    return 64u << code;
}
inline constexpr unsigned MAX_DICTIONARY_BYTES = dictionary_bytes(MAX_DICTIONARY_CODE);
static_assert(dictionary_bytes(MIN_DICTIONARY_CODE) == 1024);
static_assert(MAX_DICTIONARY_BYTES == 4096);

inline constexpr unsigned LITERAL_BITS = 8;  // binary mode literal

// Copies. A length-2 copy carries only 2 low distance bits, so it reaches at
// most 64 << 2 = 256 bytes back; longer copies carry D low bits.
inline constexpr unsigned MIN_COPY_LENGTH = 2;
inline constexpr unsigned MAX_COPY_LENGTH = 518;
inline constexpr unsigned END_MARKER_LENGTH = 519;
inline constexpr unsigned SHORT_COPY_LENGTH = 2;
inline constexpr unsigned SHORT_COPY_LOW_BITS = 2;

inline constexpr unsigned LENGTH_SYMBOLS = 16;
inline constexpr unsigned DISTANCE_SYMBOLS = 64;
inline constexpr unsigned LITERAL_SYMBOLS = 256;

constexpr unsigned distance_low_bits(unsigned length, unsigned dictionary_code) {
    return length == SHORT_COPY_LENGTH ? SHORT_COPY_LOW_BITS : dictionary_code;
}
constexpr unsigned max_distance(unsigned length, unsigned dictionary_code) {
    return DISTANCE_SYMBOLS << distance_low_bits(length, dictionary_code);
}
static_assert(max_distance(2, 6) == 256);
static_assert(max_distance(3, 6) == 4096);

struct length_symbol {
    uint16_t base;        // shortest length of the symbol
    uint8_t extra_bits;   // plain bits added to base
    uint8_t code_length;  // bits of its prefix code
};

// Note the order: symbol 0 is length 3, symbol 1 is length 2.
inline constexpr length_symbol LENGTH_TABLE[LENGTH_SYMBOLS] = {
    {3, 0, 2},  {2, 0, 3},  {4, 0, 3},  {5, 0, 3},  {6, 0, 4},  {7, 0, 4},  {8, 0, 4},   {9, 0, 5},
    {10, 1, 5}, {12, 2, 5}, {16, 3, 5}, {24, 4, 6}, {40, 5, 6}, {72, 6, 6}, {136, 7, 7}, {264, 8, 7},
};

constexpr unsigned length_symbol_end(unsigned s) {
    return LENGTH_TABLE[s].base + (1u << LENGTH_TABLE[s].extra_bits);
}
// The symbols tile 2..519 without gaps; the last value of symbol 15 is the end marker.
static_assert(length_symbol_end(15) - 1 == END_MARKER_LENGTH);
static_assert(length_symbol_end(0) == 4 && length_symbol_end(1) == 3 && LENGTH_TABLE[2].base == 4);
static_assert([] {
    for (unsigned s = 2; s + 1 < LENGTH_SYMBOLS; ++s)
        if (length_symbol_end(s) != LENGTH_TABLE[s + 1].base) return false;
    return true;
}());

inline constexpr uint8_t DISTANCE_CODE_LENGTH[DISTANCE_SYMBOLS] = {
    2,                                                  // 0
    4, 4,                                               // 1-2
    5, 5, 5, 5,                                         // 3-6
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,        // 7-21
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,  // 22-38
    7, 7, 7, 7, 7, 7, 7, 7, 7,                          // 39-47
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,     // 48-63
};

// Coded mode only; indexed by byte value.
inline constexpr uint8_t LITERAL_CODE_LENGTH[LITERAL_SYMBOLS] = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  // 00
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  // 10
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   // 20
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  // 30
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   // 40
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   // 50
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   // 60
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  // 70
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // A0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // B0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // C0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // D0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  // E0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // F0
};

inline constexpr unsigned MAX_LENGTH_CODE_BITS = 7;
inline constexpr unsigned MAX_DISTANCE_CODE_BITS = 8;
inline constexpr unsigned MAX_LITERAL_CODE_BITS = 13;

// All three codes are complete: the Kraft sum is exactly one.
template <unsigned N>
constexpr bool is_complete_code(const uint8_t (&lengths)[N], unsigned max_bits) {
    unsigned long long sum = 0;
    for (unsigned i = 0; i < N; ++i) {
        if (lengths[i] == 0 || lengths[i] > max_bits) return false;
        sum += 1ull << (max_bits - lengths[i]);
    }
    return sum == 1ull << max_bits;
}
static_assert(is_complete_code(DISTANCE_CODE_LENGTH, MAX_DISTANCE_CODE_BITS));
static_assert(is_complete_code(LITERAL_CODE_LENGTH, MAX_LITERAL_CODE_BITS));
static_assert([] {
    uint8_t lengths[LENGTH_SYMBOLS] = {};
    for (unsigned s = 0; s < LENGTH_SYMBOLS; ++s) lengths[s] = LENGTH_TABLE[s].code_length;
    return is_complete_code(lengths, MAX_LENGTH_CODE_BITS);
}());

}  // namespace packed_internal::format
