// The searches of levels 1-9, inlined into the parses that call them: as a
// call of its own each search's set-up cost more than the inlined copy.
#pragma once

#include <algorithm>
#include <cstdint>

#include "compression/byte_order.h"
#include "compression/common_length.h"
#include "compression/match_finder.h"

namespace packed_internal::encoder {

// The walk inside a run of `run` >= 4 bytes at `here` (see match_finder.cpp),
// for k low bits of a long copy's distance; shared with the exact search.
// `first`: the head of the four-byte key at `here` before it entered.
unsigned walk_runs(const match_finder& f, const uint8_t* here, uint16_t position, uint16_t first,
                   unsigned reach, unsigned k, unsigned max_length, unsigned enough, unsigned run,
                   unsigned max_steps, match* out, unsigned found, unsigned capacity);

// The chain walk outside runs. Inlined into each search: as a call of its
// own it cost 10% more.
[[gnu::always_inline]] inline unsigned walk_chain(const match_finder& f, const uint8_t* here,
                                                  uint16_t position, uint16_t candidate, unsigned reach,
                                                  unsigned max_length, unsigned max_chain,
                                                  unsigned nice_length, match* out, unsigned found,
                                                  unsigned capacity) {
    const uint64_t x = detail::load_le64(here);  // the buffer is padded: the load never leaves it
    unsigned best = found != 0 ? out[found - 1].length : 3;
    unsigned last_distance = 0;
    // Stored without a branch on whether it is longer (see below); the
    // next free entry is held as a pointer, not an index into `out`.
    match* slot = out + found;
    match* const full = out + capacity;
    const auto take = [&](unsigned length, unsigned distance) {
        *slot = {static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
        const bool longer = length > best;
        slot += longer;
        best = longer ? length : best;
    };
    for (unsigned steps = max_chain; steps != 0; --steps) {
        const unsigned distance = static_cast<uint16_t>(position - candidate);
        if (distance <= last_distance || distance > reach) break;
        last_distance = distance;
        const uint8_t* there = here - distance;
        const uint16_t next = f.prev4[candidate & (CHAIN4_SLOTS - 1)];
        candidate = next;
        // Below 8 bytes one 8-byte comparison gives the length, and the match
        // is stored without a branch on whether it is longer: that test is
        // as good as random, and mispredicted costs more than the store.
        // From 8 on, only a candidate that also agrees on the byte just past
        // the best length can be longer, and most fail that one test.
        if (best >= 8 && there[best] != here[best]) continue;
        const uint64_t y = detail::load_le64(there);
        if (x != y) {
            // No stop test below 8 bytes: `nice_length` is 8 or more, or
            // `max_length`, past which no match goes; and lengths 4-7 add at
            // most four matches to the one the walk may start with.
            take(std::min(detail::equal_leading_bytes(x, y), max_length), distance);
            continue;
        }
        take(std::min(8 + common_length(here + 8, there + 8, max_length - std::min(max_length, 8u)),
                      max_length),
             distance);
        if (best >= nice_length || slot == full) break;
    }
    return static_cast<unsigned>(slot - out);
}

// Takes the nearest three-byte match, then walks the four-byte chain from
// position p nearest first, and stores each match that is longer than every
// nearer one: out[] is in order of increasing
// length and distance, so out[i] is the nearest copy of any length in
// (out[i-1].length, out[i].length]. Stops after `max_chain` candidates, on
// reaching `nice_length` or `max_length`, or with `capacity` matches stored.
// Returns the number stored. `heads`: what the tables hold for p's keys,
// every position before p entered, p not yet.
[[gnu::always_inline]] inline unsigned matches_from(const match_finder& f, const search_window& w, uint32_t p,
                                                    key_heads heads, unsigned max_length, unsigned max_chain,
                                                    unsigned nice_length, match* out, unsigned capacity) {
    const uint8_t* here = w.bytes + p;
    const auto position = static_cast<uint16_t>(w.base + p);
    const unsigned reach = p < w.dictionary ? p : w.dictionary;
    if (nice_length > max_length) nice_length = max_length;

    // Inside flat areas every position of every earlier run of the same byte
    // sits on the chain: there the walk goes from run to run. The run's
    // length and the length-3 copy below are taken without branches on the
    // bytes, whose outcomes are as good as random (the buffer is padded for
    // the 8-byte loads).
    const uint64_t x = detail::load_le64(here);
    unsigned run = detail::equal_leading_bytes(x, here[0] * 0x0101010101010101ull);
    if (run == 8) run += common_length(here + 8, here + 7, max_length - std::min(max_length, 8u));
    run = std::min(run, max_length);
    run = run >= 3 ? run : 0;

    // The latest position with our three-byte key is the nearest length-3
    // copy, if its bytes agree (another key may share the slot). Every
    // genuine candidate on the four-byte chain is at least as far away, so
    // the list stays in order of distance.
    const unsigned distance = static_cast<uint16_t>(position - heads.three);
    // Compared when there is no candidate: differs at once.
    const uint8_t other[8] = {static_cast<uint8_t>(~here[0])};
    const uint8_t* there = distance - 1 < reach ? here - distance : other;
    const uint64_t y = detail::load_le64(there);
    unsigned length = x == y ? 8 + common_length(here + 8, there + 8, max_length - std::min(max_length, 8u))
                             : detail::equal_leading_bytes(x, y);
    length = std::min(length, max_length);
    out[0] = {static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
    unsigned found = length >= 3;
    if (found != 0 && (length >= nice_length || found == capacity)) return found;
    if (max_length < 4 || reach == 0) return found;  // and the walks may read the byte before p
    if (run >= 4)
        return walk_runs(f, here, position, heads.four, reach,
                         format::distance_low_bits(format::MIN_COPY_LENGTH + 1, w.dictionary_code),
                         max_length, nice_length, run, max_chain, out, found, capacity);
    return walk_chain(f, here, position, heads.four, reach, max_length, max_chain, nice_length, out, found,
                      capacity);
}

// matches_from for a position not entered yet: enters those before it.
[[gnu::always_inline]] inline unsigned find_matches(match_finder& f, const search_window& w, uint32_t p,
                                                    unsigned max_length, unsigned max_chain,
                                                    unsigned nice_length, match* out, unsigned capacity) {
    if (max_length < 3) return 0;
    finder_advance_inline(f, w, p);
    const uint32_t v = load32(w.bytes + p);
    const key_heads heads{f.head4[hash4(v)], f.head3[hash3_of(v & 0xFFFFFF)], 0};
    return matches_from(f, w, p, heads, max_length, max_chain, nice_length, out, capacity);
}

}  // namespace packed_internal::encoder
