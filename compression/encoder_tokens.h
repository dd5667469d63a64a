// How each token is spelled in the bit stream and what it costs, for the
// encoder. The codes are fixed, so both are plain tables built at compile
// time: a parse can price every choice exactly before it makes it.
#pragma once

#include <array>
#include <cstdint>

#include "compression/codes.h"
#include "compression/format.h"

namespace packed_internal::encoder {

// A run of stream bits, first bit in bit 0.
struct bit_field {
    uint32_t bits;
    uint8_t count;
};

// Flag 1, the length code and its extra bits, for every length 2..519
// (519 is the end marker). At most 1 + 7 + 8 = 16 bits.
inline constexpr auto LENGTH_FIELDS = [] {
    std::array<bit_field, format::END_MARKER_LENGTH + 1> out{};
    for (unsigned s = 0; s < format::LENGTH_SYMBOLS; ++s) {
        const auto& e = format::LENGTH_TABLE[s];
        const auto& code = codes::LENGTH_CODES[s];
        for (unsigned extra = 0; extra < (1u << e.extra_bits); ++extra) {
            unsigned bits = 1u | (unsigned{code.bits} << 1) | (extra << (1 + code.length));
            out[e.base + extra] = {bits, static_cast<uint8_t>(1 + code.length + e.extra_bits)};
        }
    }
    return out;
}();
static_assert(LENGTH_FIELDS[2].count == 4 && LENGTH_FIELDS[3].count == 3);
static_assert(LENGTH_FIELDS[format::END_MARKER_LENGTH].count == 16);

// Just the bit counts of LENGTH_FIELDS, packed tight so that pricing a run of
// lengths reads one contiguous row the compiler can vectorise.
// LENGTH_COST_PADDING entries past the end marker let an 8-wide pricing
// read whole rows; they are never chosen.
inline constexpr unsigned LENGTH_COST_PADDING = 8;
inline constexpr auto LENGTH_COST = [] {
    std::array<uint8_t, format::END_MARKER_LENGTH + 1 + LENGTH_COST_PADDING> out{};
    for (unsigned length = 0; length <= format::END_MARKER_LENGTH; ++length)
        out[length] = LENGTH_FIELDS[length].count;
    return out;
}();

// The distance code and its low bits. k is the number of low bits (2 for a
// length-2 copy, the dictionary code otherwise). At most 8 + 6 bits.
constexpr bit_field distance_field(unsigned distance, unsigned k) {
    unsigned value = distance - 1;
    const auto& code = codes::DISTANCE_CODES[value >> k];
    unsigned low = value & ((1u << k) - 1);
    return {code.bits | (low << code.length), static_cast<uint8_t>(code.length + k)};
}

constexpr unsigned distance_cost(unsigned distance, unsigned k) {
    return format::DISTANCE_CODE_LENGTH[(distance - 1) >> k] + k;
}

// Flag 0 and the literal itself.
constexpr bit_field literal_field(uint8_t byte, bool coded) {
    if (!coded) return {unsigned{byte} << 1, 1 + format::LITERAL_BITS};
    const auto& code = codes::LITERAL_CODES[byte];
    return {unsigned{code.bits} << 1, static_cast<uint8_t>(1 + code.length)};
}

// Bits of a literal of every byte value, per mode.
inline constexpr auto LITERAL_COST = [] {
    std::array<std::array<uint8_t, format::LITERAL_SYMBOLS>, 2> out{};
    for (unsigned b = 0; b < format::LITERAL_SYMBOLS; ++b) {
        out[0][b] = static_cast<uint8_t>(1 + format::LITERAL_BITS);
        out[1][b] = static_cast<uint8_t>(1 + format::LITERAL_CODE_LENGTH[b]);
    }
    return out;
}();

}  // namespace packed_internal::encoder
