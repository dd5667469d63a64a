// Writing and pricing single tokens, shared by every parse strategy.
#pragma once

#include <cstdint>

#include "compression/bit_writer.h"
#include "compression/encoder_state.h"
#include "compression/encoder_tokens.h"

namespace packed_internal::encoder {

inline void emit_literal(encoder_state& s, uint8_t byte) {
    put_field(s.writer, literal_field(byte, s.coded_literals));
}

// The length goes first because it decides how many low distance bits follow: two for a length-2
// copy, otherwise as many as the dictionary code.
inline void emit_copy(encoder_state& s, unsigned length, unsigned distance) {
    put_field(s.writer, LENGTH_FIELDS[length]);
    put_field(s.writer,
              distance_field(distance, format::distance_low_bits(length, s.window.dictionary_code)));
}

// Counts the bits of the same two fields emit_copy writes; the two must stay in step.
inline unsigned copy_cost(const encoder_state& s, unsigned length, unsigned distance) {
    return LENGTH_FIELDS[length].count +
           distance_cost(distance, format::distance_low_bits(length, s.window.dictionary_code));
}

inline unsigned literal_cost(const encoder_state& s, uint8_t byte) {
    return LITERAL_COST[s.coded_literals][byte];
}

inline unsigned literals_cost(const encoder_state& s, uint32_t p, unsigned count) {
    // Binary literals all cost flag plus 8 bits, so three take 27 and the input is not read.
    if (!s.coded_literals) return count * (1 + format::LITERAL_BITS);
    unsigned total = 0;
    for (unsigned i = 0; i < count; ++i) total += literal_cost(s, s.input[p + i]);
    return total;
}

inline unsigned max_length_at(const encoder_state& s, uint32_t p) {
    // Needs p at or below filled, or the unsigned subtraction wraps. With 5 bytes left the limit
    // is 5, keeping copies out of the padding.
    uint32_t left = s.window.filled - p;
    return left < format::MAX_COPY_LENGTH ? left : format::MAX_COPY_LENGTH;
}

}  // namespace packed_internal::encoder
