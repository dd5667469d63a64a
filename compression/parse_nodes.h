// The shortest-path parses' node table: pricing edges into it.
#pragma once

#include <cstdint>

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

// Writes the tokens of the cheapest path from node 0 (input position
// `begin`) to node `last`: traced back from the end, each node's arriving
// token becomes the leaving token of the node it came from.
inline void write_path(encoder_state& s, uint32_t begin, unsigned last) {
    parse_nodes& n = s.nodes;
    unsigned at = last;
    uint32_t arriving = n.token[at];
    while (at != 0) {
        const unsigned from = at - token_length(arriving);
        const uint32_t next = n.token[from];
        n.token[from] = arriving;
        at = from;
        arriving = next;
    }
    for (at = 0; at < last;) {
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
