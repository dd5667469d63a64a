// Choosing the tokens. Each strategy parses one block of the input buffer,
// writes its tokens and tells where it stopped; the encoder's loop around it
// knows nothing of how the choice is made, so strategies can be swapped by
// level.
#pragma once

#include <cstdint>

#include "compression/encoder_state.h"

namespace packed_internal::encoder {

// Encodes input from s.position up to at least `end` (a copy may run past
// it, never past the bytes held) and returns the position after the last
// token written. end > s.position.
uint32_t parse_block(encoder_state& s, uint32_t end);

// The level's finder and parse state, at the stream start.
void parse_reset(encoder_state& s);
// The input buffer dropped its first `shift` bytes.
void parse_slide(encoder_state& s, uint32_t shift);

uint32_t parse_greedy(encoder_state& s, uint32_t end);
uint32_t parse_optimal(encoder_state& s, uint32_t end);
uint32_t parse_shortest(encoder_state& s, uint32_t end);
void parse_shortest_reset(encoder_state& s);

}  // namespace packed_internal::encoder
