// Hash-chain match finder over the encoder's input buffer.
//
// Chains keyed by the next four bytes find the copies of length 4 and more
// (anywhere in the dictionary); a table of the latest position of each
// three-byte key gives the nearest length-3 copy without a walk, so the
// walks skip the many candidates that share only three bytes with us. A
// table of the latest position of each two-byte key does the same for
// length-2 copies, which only reach 256 bytes back: over so short a reach a
// slot is rarely taken by another key, so a chain would buy almost nothing.
// Entries hold the low 16 bits of absolute input positions, so the tables
// never need rebasing when the buffer slides; a candidate is only trusted
// after its bytes have been compared, and a walk stops as soon as distances
// stop growing, so stale or aliased entries cost a comparison, nothing more.
#pragma once

#include <cstdint>

#include "compression/format.h"

namespace packed::encoder {

inline constexpr unsigned HASH4_BITS = 12;
inline constexpr unsigned HASH3_BITS = 14;
inline constexpr unsigned HASH2_BITS = 10;
inline constexpr unsigned CHAIN4_SLOTS = format::MAX_DICTIONARY_BYTES;
inline constexpr unsigned SHORT_REACH = format::max_distance(2, format::MAX_DICTIONARY_CODE);
static_assert((CHAIN4_SLOTS & (CHAIN4_SLOTS - 1)) == 0);

struct match {
    uint16_t length;
    uint16_t distance;
};

struct match_finder {
    uint16_t head4[1u << HASH4_BITS];
    uint16_t prev4[CHAIN4_SLOTS];
    uint16_t head3[1u << HASH3_BITS];
    uint16_t head2[1u << HASH2_BITS];
    uint32_t inserted;  // buffer index of the next position to enter the chains
};

// What a search may use: the buffer, where it stands in the input, and how
// far back it may look.
struct search_window {
    const uint8_t* bytes;  // bytes[0] is the oldest byte still held
    uint32_t filled;       // bytes held
    uint32_t base;         // absolute input position of bytes[0] (mod 2^32)
    unsigned dictionary;   // largest distance of a copy of length 3 or more
};

void finder_reset(match_finder& f);

// The buffer dropped its first `shift` bytes.
inline void finder_slide(match_finder& f, uint32_t shift) {
    f.inserted -= shift;
}

// Enters every position before `to` into the chains (positions whose bytes
// are not all held yet are left out: no later search could match them).
void finder_advance(match_finder& f, const search_window& w, uint32_t to);

// Takes the nearest three-byte match, then walks the four-byte chain from
// position p nearest first, and stores each match that is longer than every
// nearer one: out[] is in order of increasing
// length and distance, so out[i] is the nearest copy of any length in
// (out[i-1].length, out[i].length]. Stops after `max_chain` candidates, on
// reaching `nice_length` or `max_length`, or with `capacity` matches stored.
// Returns the number stored.
unsigned find_matches(match_finder& f, const search_window& w, uint32_t p, unsigned max_length,
                      unsigned max_chain, unsigned nice_length, match* out, unsigned capacity);

// The distance (<= 256) of the latest earlier occurrence of the two bytes at
// p, or 0 if there is none in reach (or its slot went to another key).
unsigned find_short_match(match_finder& f, const search_window& w, uint32_t p);

}  // namespace packed::encoder
