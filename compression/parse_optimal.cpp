// Near-optimal parse: a shortest path over the positions of one block.
//
// The codes are fixed, so every token has an exact price in bits and the
// cheapest encoding of the block is a shortest path from its first position
// to its last, with one edge per literal and one per copy length. For a given
// length the nearest distance is never dearer (distance codes only grow with
// the distance), and the match finder reports exactly the nearest distance
// for each length it finds, so edges for lengths it does not list would never
// win. The path is found forwards, node by node, then traced back.
//
// Losses against the true optimum: the chain walk is bounded, the path is
// forced through each block end, and inside a match of `nice_length` or more
// no further searches are made (long runs would otherwise cost a search and
// hundreds of edges per byte).
#include <algorithm>
#include <cstdint>

#include "compression/encoder_emit.h"
#include "compression/parse.h"

namespace packed::encoder {
namespace {

inline constexpr uint16_t UNREACHED = 0xFFFF;

inline void relax(parse_node& n, unsigned cost, unsigned length, unsigned distance) {
    if (cost < n.cost)
        n = {static_cast<uint16_t>(cost), static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
}

}  // namespace

uint32_t parse_optimal(encoder_state& s, uint32_t end) {
    const uint32_t begin = s.position;
    parse_node* nodes = s.nodes;
    for (unsigned i = 0; i <= PARSE_NODES; ++i) nodes[i].cost = UNREACHED;
    nodes[0] = {0, 0, 0};

    const unsigned long_low_bits = s.dictionary_code;
    uint32_t p = begin;
    while (p < end) {
        const unsigned i = p - begin;
        const unsigned here = nodes[i].cost;
        relax(nodes[i + 1], here + literal_cost(s, s.input[p]), 1, 0);

        const unsigned limit = max_length_at(s, p);
        if (limit < format::MIN_COPY_LENGTH) {
            ++p;
            continue;
        }
        if (s.level.short_chain != 0) {
            unsigned d = find_short_match(s.finder, s.window, p, s.level.short_chain);
            if (d != 0) relax(nodes[i + 2], here + copy_cost(s, 2, d), 2, d);
        }
        unsigned n = find_matches(s.finder, s.window, p, limit, s.level.max_chain, s.level.nice_length,
                                  s.matches, MAX_MATCHES);
        unsigned length = 3;
        for (unsigned m = 0; m < n; ++m) {
            const unsigned distance = s.matches[m].distance;
            const unsigned base = here + distance_cost(distance, long_low_bits);
            for (const unsigned top = s.matches[m].length; length <= top; ++length)
                relax(nodes[i + length], base + LENGTH_FIELDS[length].count, length, distance);
        }
        if (n != 0 && s.matches[n - 1].length >= s.level.nice_length) {
            // Take the long copy whole; the node at its end was just priced
            // from here, so the path stays valid.
            p += s.matches[n - 1].length;
            continue;
        }
        ++p;
    }

    // A copy that crosses the planned end can beat stopping exactly there.
    // Nodes past the end are priced by tokens from inside the block only, so
    // compare them with the end node plus the block's own rate of bits per
    // byte for the bytes between; the next block starts wherever we stop.
    unsigned last = p - begin;
    if (p == end && p < s.window.filled) {
        const int64_t at_end_cost = nodes[last].cost;
        const unsigned at_end = last;
        const unsigned reachable = std::min<unsigned>(at_end + LOOKAHEAD_BYTES - 1, s.window.filled - begin);
        int64_t best_saving = 0;  // in bits times at_end
        for (unsigned x = at_end + 1; x <= reachable; ++x) {
            if (nodes[x].cost == UNREACHED) continue;
            int64_t saving = at_end_cost * x - int64_t{nodes[x].cost} * at_end;
            if (saving > best_saving) {
                best_saving = saving;
                last = x;
            }
        }
        p = begin + last;
    }

    // Trace back from the end, turning each node's arriving token into the
    // leaving token of the node it came from.
    unsigned at = last;
    parse_node arriving = nodes[at];
    while (at != 0) {
        const unsigned from = at - arriving.length;
        parse_node next = nodes[from];
        nodes[from].length = arriving.length;
        nodes[from].distance = arriving.distance;
        at = from;
        arriving = next;
    }
    for (at = 0; at < last;) {
        const parse_node& n = nodes[at];
        if (n.length == 1)
            emit_literal(s, s.input[begin + at]);
        else
            emit_copy(s, n.length, n.distance);
        at += n.length;
    }
    return p;
}

}  // namespace packed::encoder
