// Binary-tree match finder over the encoder's input buffer, for the
// shortest-path levels.
//
// Every position of a three-byte key's hash bucket is a node of one binary
// search tree, ordered by the bytes that follow it, the newest at the root:
// each position enters as the new root, and the descent that puts it there
// splits the old tree along its own bytes. That descent passes, for every
// length, the nearest earlier position that matches at least that far (the
// nearest of the positions sharing those bytes is the newest of a range of
// the order that contains ours, so it lies on our path), and passes them
// nearest first. So reporting each match longer than all before it gives
// exactly the nearest distance of every length: all the shortest path needs.
//
// Length-2 copies reach only 256 bytes back and get their own two-byte hash
// chain over that reach, walked until the bytes agree.
//
// Entries hold the low 16 bits of absolute input positions, as the chain
// finder's do. A child is read only while its parent is in reach, so it is
// never older than two dictionaries; a root can sit untouched for any time,
// so the roots are swept every SWEEP_INTERVAL positions, and any that has
// left the reach is set to "empty" (half the position range away).
#pragma once

#include <cstdint>

#include "compression/format.h"
#include "compression/match_finder.h"

namespace packed::encoder {

inline constexpr unsigned TREE_HASH_BITS = 13;
inline constexpr unsigned TREE_SLOTS = format::MAX_DICTIONARY_BYTES;
inline constexpr unsigned SHORT_HASH_BITS = 11;
inline constexpr unsigned SWEEP_INTERVAL = 16384;
static_assert((TREE_SLOTS & (TREE_SLOTS - 1)) == 0 && (SHORT_REACH & (SHORT_REACH - 1)) == 0);
// An empty entry reads as far out of reach until the next sweep.
static_assert(SWEEP_INTERVAL + TREE_SLOTS < 0x8000);

struct tree_finder {
    uint16_t root[1u << TREE_HASH_BITS];
    uint16_t child[2 * TREE_SLOTS];  // per node: the smaller, then the greater subtree
    uint16_t short_head[1u << SHORT_HASH_BITS];
    uint16_t short_prev[SHORT_REACH];
    uint32_t next_sweep;  // absolute input position of the next sweep of the roots
};

void tree_reset(tree_finder& f);

// What one position's descent may do.
struct tree_limits {
    unsigned max_length;   // bytes left to match at p, at most the longest copy
    unsigned nice_length;  // stop descending at a match this long (the subtrees go to p)
    unsigned max_depth;    // nodes visited at most
};

// Enters position p as the root of its tree; positions must enter one by
// one, in order, each with at least three bytes held. Stores each match
// longer than all nearer ones in out[] (up to `capacity`; past that the last
// entry gives way to the longer one), and returns the number stored.
unsigned tree_insert(tree_finder& f, const search_window& w, uint32_t p, const tree_limits& limits,
                     match* out, unsigned capacity);

// Enters position p (with at least two bytes held) into the length-2 chain
// and returns the distance of the nearest earlier copy of its two bytes
// within 256 bytes, or 0.
unsigned short_insert(tree_finder& f, const search_window& w, uint32_t p);

}  // namespace packed::encoder
