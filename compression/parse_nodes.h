// The shortest-path parses' node table: pricing edges into it.
#pragma once

#include <cstdint>
#include <cstring>

#include "compression/encoder_emit.h"
#include "compression/encoder_state.h"
#include "compression/encoder_tokens.h"

namespace packed::encoder {

inline constexpr uint16_t UNREACHED = 0xFFFF;

inline uint32_t pack(unsigned length, unsigned distance) {
    return length | distance << TOKEN_LENGTH_BITS;
}
inline unsigned token_length(uint32_t t) {
    return t & ((1u << TOKEN_LENGTH_BITS) - 1);
}
inline unsigned token_distance(uint32_t t) {
    return t >> TOKEN_LENGTH_BITS;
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
inline void relax(parse_nodes& n, unsigned at, unsigned cost, uint32_t token) {
    if (improves<TIES>(cost, n.cost[at])) {
        n.cost[at] = static_cast<uint16_t>(cost);
        n.token[at] = token;
    }
}

// Prices lengths first..last of one copy; written without branches so the
// compiler can turn it into vector minimums.
template <ties TIES = ties::keep_first>
inline void relax_lengths(parse_nodes& n, unsigned at, unsigned first, unsigned last, unsigned base,
                          unsigned distance) {
    uint16_t* __restrict cost = n.cost + at;
    uint32_t* __restrict token = n.token + at;
    const uint32_t tag = distance << TOKEN_LENGTH_BITS;
    for (unsigned length = first; length <= last; ++length) {
        const auto c = static_cast<uint16_t>(base + LENGTH_COST[length]);
        const uint16_t old = cost[length];
        const bool better = improves<TIES>(c, old);
        cost[length] = better ? c : old;
        token[length] = better ? (length | tag) : token[length];
    }
}

// Most runs of lengths are a few long, where the set-up of the vector loop
// costs more than it saves.
template <ties TIES = ties::keep_first>
inline void relax_few_lengths(parse_nodes& n, unsigned at, unsigned first, unsigned last, unsigned base,
                              unsigned distance) {
    for (unsigned length = first; length <= last; ++length)
        relax<TIES>(n, at + length, base + LENGTH_COST[length], pack(length, distance));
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
    using u32x4 = uint32_t __attribute__((vector_size(16)));
    using s32x4 = int32_t __attribute__((vector_size(16)));
    uint16_t* cost = n.cost + at + first;
    uint32_t* token = n.token + at + first;
    u8x8 length_cost;
    std::memcpy(&length_cost, LENGTH_COST.data() + first, sizeof length_cost);
    u16x8 old;
    std::memcpy(&old, cost, sizeof old);
    const u16x8 c = __builtin_convertvector(length_cost, u16x8) + static_cast<uint16_t>(base);
    const u16x8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const s16x8 better =
        (lane <= static_cast<uint16_t>(last - first)) & (TIES == ties::keep_first ? c < old : c <= old);
    const u16x8 kept = (c & reinterpret_cast<u16x8>(better)) | (old & ~reinterpret_cast<u16x8>(better));
    std::memcpy(cost, &kept, sizeof kept);
    const uint32_t tag = (distance << TOKEN_LENGTH_BITS) | first;
    for (unsigned half = 0; half < 2; ++half) {
        const s32x4 mask =
            half == 0 ? __builtin_convertvector(__builtin_shufflevector(better, better, 0, 1, 2, 3), s32x4)
                      : __builtin_convertvector(__builtin_shufflevector(better, better, 4, 5, 6, 7), s32x4);
        u32x4 t;
        std::memcpy(&t, token + 4 * half, sizeof t);
        const u32x4 fresh = u32x4{0, 1, 2, 3} + (tag + 4 * half);
        t = (fresh & reinterpret_cast<u32x4>(mask)) | (t & ~reinterpret_cast<u32x4>(mask));
        std::memcpy(token + 4 * half, &t, sizeof t);
    }
}
#else
template <ties TIES = ties::keep_first>
inline void relax_8_lengths(parse_nodes& n, unsigned at, unsigned first, unsigned last, unsigned base,
                            unsigned distance) {
    relax_few_lengths<TIES>(n, at, first, last, base, distance);
}
#endif

// Turns the cheapest path from node 0 to node `last` around: traced back
// from the end, each node's arriving token becomes the leaving token of the
// node it came from.
inline void trace_path(parse_nodes& n, unsigned last) {
    unsigned at = last;
    uint32_t arriving = n.token[at];
    while (at != 0) {
        const unsigned from = at - token_length(arriving);
        const uint32_t next = n.token[from];
        n.token[from] = arriving;
        at = from;
        arriving = next;
    }
}

// Writes the tokens of the cheapest path from node 0 (input position
// `begin`) to node `last`.
inline void write_path(encoder_state& s, uint32_t begin, unsigned last) {
    parse_nodes& n = s.nodes;
    trace_path(n, last);
    for (unsigned at = 0; at < last;) {
        const uint32_t t = n.token[at];
        const unsigned length = token_length(t);
        if (length == 1)
            emit_literal(s, s.input[begin + at]);
        else
            emit_copy(s, length, token_distance(t));
        at += length;
    }
}

}  // namespace packed::encoder
