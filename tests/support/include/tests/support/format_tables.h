// The packed stream format's fixed parts, copied here from the format
// document (docs/packed-stream-format.md) by hand and not derived from the
// library's tables, so that an edit of those tables makes the tests that
// compare with these fail instead of changing both sides at once.
#pragma once

#include <array>
#include <cstdint>

namespace format_doc {

// Header byte 0 and byte 1.
inline constexpr uint8_t BINARY_LITERALS = 0;
inline constexpr uint8_t CODED_LITERALS = 1;
inline constexpr uint8_t MIN_DICTIONARY_CODE = 4;
inline constexpr uint8_t MAX_DICTIONARY_CODE = 6;

inline constexpr unsigned END_MARKER_LENGTH = 519;
inline constexpr unsigned MAX_COPY_LENGTH = 518;

// The length table: symbol, base, extra bits, code length.
struct length_row {
    unsigned base;
    unsigned extra_bits;
    unsigned code_length;
};
inline constexpr length_row LENGTHS[16] = {
    {3, 0, 2},  {2, 0, 3},  {4, 0, 3},  {5, 0, 3},  {6, 0, 4},  {7, 0, 4},  {8, 0, 4},   {9, 0, 5},
    {10, 1, 5}, {12, 2, 5}, {16, 3, 5}, {24, 4, 6}, {40, 5, 6}, {72, 6, 6}, {136, 7, 7}, {264, 8, 7},
};

// Distance code lengths, given in the document as ranges of symbols.
inline constexpr std::array<uint8_t, 64> DISTANCE_CODE_LENGTHS = [] {
    std::array<uint8_t, 64> lengths{};
    const struct {
        unsigned first, last, length;
    } ranges[] = {{0, 0, 2}, {1, 2, 4}, {3, 6, 5}, {7, 21, 6}, {22, 47, 7}, {48, 63, 8}};
    for (const auto& r : ranges)
        for (unsigned s = r.first; s <= r.last; ++s) lengths[s] = static_cast<uint8_t>(r.length);
    return lengths;
}();

// Literal code lengths, row = high hex digit of the byte.
inline constexpr std::array<uint8_t, 256> LITERAL_CODE_LENGTHS = {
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

// Low bits of a copy's distance: 2 for length 2, D otherwise.
constexpr unsigned distance_low_bits(unsigned length, unsigned dictionary_code) {
    return length == 2 ? 2 : dictionary_code;
}

// One code as it appears in the stream: `length` bits, the first stream bit
// in bit 0 of `bits`.
struct stream_code {
    unsigned bits;
    unsigned length;
};

// The canonical codes, as the document defines them: symbols listed by code
// length, then by value; the first gets all zero bits; each next is the
// previous plus one, shifted left when the length grows. In the stream a
// code goes most significant bit first with every bit inverted.
template <std::size_t N>
constexpr std::array<stream_code, N> canonical_codes(const std::array<uint8_t, N>& lengths) {
    std::array<stream_code, N> codes{};
    unsigned code = 0, previous_length = 0;
    bool first = true;
    for (unsigned length = 1; length <= 16; ++length)
        for (unsigned s = 0; s < N; ++s) {
            if (lengths[s] != length) continue;
            code = first ? 0 : (code + 1) << (length - previous_length);
            first = false;
            previous_length = length;
            unsigned stream = 0;
            for (unsigned b = 0; b < length; ++b) stream |= ((~code >> (length - 1 - b)) & 1u) << b;
            codes[s] = {stream, length};
        }
    return codes;
}

inline constexpr std::array<uint8_t, 16> LENGTH_CODE_LENGTHS = [] {
    std::array<uint8_t, 16> lengths{};
    for (unsigned s = 0; s < 16; ++s) lengths[s] = static_cast<uint8_t>(LENGTHS[s].code_length);
    return lengths;
}();

inline constexpr auto LENGTH_CODES = canonical_codes(LENGTH_CODE_LENGTHS);
inline constexpr auto DISTANCE_CODES = canonical_codes(DISTANCE_CODE_LENGTHS);
inline constexpr auto LITERAL_CODES = canonical_codes(LITERAL_CODE_LENGTHS);

// The document's own examples of the rule: length symbol 0 (canonical 00)
// is the stream bits 1, 1; symbol 15 (canonical 1111111) is seven 0 bits.
static_assert(LENGTH_CODES[0].bits == 0b11 && LENGTH_CODES[0].length == 2);
static_assert(LENGTH_CODES[15].bits == 0 && LENGTH_CODES[15].length == 7);

}  // namespace format_doc
