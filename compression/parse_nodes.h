// The shortest-path parses' node table: pricing edges into it.
#pragma once

#include <cstdint>
#include <cstring>

#include "compression/encoder_emit.h"
#include "compression/encoder_state.h"
#include "compression/encoder_tokens.h"

namespace packed_internal::encoder {

inline constexpr uint16_t UNREACHED = 0xFFFF;

inline constexpr uint16_t TOKEN_LENGTH_MASK = (1u << TOKEN_LENGTH_BITS) - 1;

// The length of the token arriving at (or, after the trace-back, leaving)
// node `at`, without the marks a parse may keep above it.
inline unsigned token_length(const parse_nodes& n, unsigned at) {
    return n.length[at] & TOKEN_LENGTH_MASK;
}

// Between tokens of equal cost, the optimal parse keeps the one found first;
// the shortest-path parse takes the later one, whose paths then meet sooner
// (see parse_shortest.cpp).
enum class ties : uint8_t { keep_first, take_later };

template <ties TIES>
inline bool improves(unsigned cost, unsigned old) {
    return TIES == ties::keep_first ? cost < old : cost <= old;
}

template <ties TIES = ties::keep_first>
inline void relax(parse_nodes& n, unsigned at, unsigned cost, unsigned length, unsigned distance) {
    if (improves<TIES>(cost, n.cost[at])) {
        n.cost[at] = static_cast<uint16_t>(cost);
        n.length[at] = static_cast<uint16_t>(length);
        n.distance[at] = static_cast<uint16_t>(distance);
    }
}

// Most runs of lengths are a few long, where the set-up of the vector loop
// costs more than it saves.
template <ties TIES = ties::keep_first>
inline void relax_few_lengths(parse_nodes& n, unsigned at, unsigned first, unsigned last, unsigned base,
                              unsigned distance) {
    for (unsigned length = first; length <= last; ++length)
        relax<TIES>(n, at + length, base + LENGTH_COST[length], length, distance);
}

// The same for runs of at most 8 lengths, as 8 vector lanes of which those
// past `last` keep what they hold: no loop whose count varies and no branch
// per length, whose mispredictions cost more than the lanes. Reads and
// rewrites the 8 nodes from at + first on (the node table must reach that
// far). Vector extensions of GCC and Clang, element order as in memory;
// other compilers take the plain loop, which gives the same nodes.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(PACKED_PLAIN_LOOPS)
template <ties TIES = ties::keep_first>
inline void relax_8_lengths(parse_nodes& n, unsigned at, unsigned first, unsigned last, unsigned base,
                            unsigned distance) {
    using u8x8 = uint8_t __attribute__((vector_size(8)));
    using u16x8 = uint16_t __attribute__((vector_size(16)));
    using s16x8 = int16_t __attribute__((vector_size(16)));
    uint16_t* cost = n.cost + at + first;
    uint16_t* lengths = n.length + at + first;
    uint16_t* distances = n.distance + at + first;
    u8x8 length_cost;
    std::memcpy(&length_cost, LENGTH_COST.data() + first, sizeof length_cost);
    u16x8 old;
    std::memcpy(&old, cost, sizeof old);
    const u16x8 c = __builtin_convertvector(length_cost, u16x8) + static_cast<uint16_t>(base);
    const u16x8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const auto better = reinterpret_cast<u16x8>(static_cast<s16x8>(
        (lane <= static_cast<uint16_t>(last - first)) & (TIES == ties::keep_first ? c < old : c <= old)));
    const auto blend = [&better](u16x8 fresh, u16x8 kept) { return (fresh & better) | (kept & ~better); };
    const u16x8 kept_cost = blend(c, old);
    std::memcpy(cost, &kept_cost, sizeof kept_cost);
    u16x8 l;
    std::memcpy(&l, lengths, sizeof l);
    l = blend(lane + static_cast<uint16_t>(first), l);
    std::memcpy(lengths, &l, sizeof l);
    u16x8 d;
    std::memcpy(&d, distances, sizeof d);
    d = blend(u16x8{} + static_cast<uint16_t>(distance), d);
    std::memcpy(distances, &d, sizeof d);
}
#else
template <ties TIES = ties::keep_first>
inline void relax_8_lengths(parse_nodes& n, unsigned at, unsigned first, unsigned last, unsigned base,
                            unsigned distance) {
    relax_few_lengths<TIES>(n, at, first, last, base, distance);
}
#endif

// Prices lengths first..last of one copy, a longer run: 8 lanes at a time.
// ROOM: the node table reaches 8 past `last`, so the last lanes may be
// masked too; else they go one by one.
template <bool ROOM, ties TIES = ties::keep_first>
inline void relax_lengths(parse_nodes& n, unsigned at, unsigned first, unsigned last, unsigned base,
                          unsigned distance) {
    for (; first + 7 <= last; first += 8) relax_8_lengths<TIES>(n, at, first, first + 7, base, distance);
    if (first > last) return;
    if constexpr (ROOM)
        relax_8_lengths<TIES>(n, at, first, last, base, distance);
    else
        relax_few_lengths<TIES>(n, at, first, last, base, distance);
}

// Turns the cheapest path from node 0 to node `last` around: traced back
// from the end, each node's arriving token becomes the leaving token of the
// node it came from.
inline void trace_path(parse_nodes& n, unsigned last) {
    unsigned at = last;
    uint16_t length = n.length[at];
    uint16_t distance = n.distance[at];
    while (at != 0) {
        const unsigned from = at - (length & TOKEN_LENGTH_MASK);
        const uint16_t next_length = n.length[from];
        const uint16_t next_distance = n.distance[from];
        n.length[from] = length;
        n.distance[from] = distance;
        at = from;
        length = next_length;
        distance = next_distance;
    }
}

// Writes the tokens of the cheapest path from node 0 (input position
// `begin`) to node `last`.
inline void write_path(encoder_state& s, uint32_t begin, unsigned last) {
    parse_nodes& n = s.nodes;
    trace_path(n, last);
    for (unsigned at = 0; at < last;) {
        const unsigned length = token_length(n, at);
        if (length == 1)
            emit_literal(s, s.input[begin + at]);
        else
            emit_copy(s, length, n.distance[at]);
        at += length;
    }
}

}  // namespace packed_internal::encoder
