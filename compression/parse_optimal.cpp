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
// Losses against the true optimum: the chain walk is bounded; the nearest
// length-2 or length-3 copy is missed when another key took its table slot;
// a block ends near its planned end; inside a match of `nice_length` or more
// no further searches are made (long runs would otherwise cost a search and
// hundreds of edges per byte); no search is made where the next node is
// already reached as cheaply (measured: under 0.1% larger, a third less
// time); and, at the faster levels, none inside a long match, up to its last
// few positions, where the next node is nearly as cheap (the same copy,
// shorter, is what such a search would mostly find again).
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "compression/encoder_emit.h"
#include "compression/match_search.h"
#include "compression/parse.h"
#include "compression/parse_nodes.h"

namespace packed_internal::encoder {

// relax_8_lengths may touch 7 nodes past the longest copy from the block's end.
static_assert(BLOCK_BYTES + LOOKAHEAD_BYTES + 8 <= PARSE_NODES + 1);
// Costs are held in 16 bits: a node searched from lies within the block, so
// no path to it costs more than its bytes as the dearest literals, and one
// more token (64 bits is more than any) keeps it below UNREACHED.
static_assert(BLOCK_BYTES * MAX_TOKEN_BITS_PER_BYTE + 64 < UNREACHED, "a block's costs fit in 16 bits");

namespace {

// COVER: the level skips searches inside long matches (cover_length != 0);
// compiled apart so that the levels which do not pay nothing for it.
template <bool CODED, bool COVER>
uint32_t parse_block_optimal(encoder_state& s, uint32_t end) {
    const uint32_t begin = s.position;
    parse_nodes& nodes = s.nodes;
    std::fill(nodes.cost, nodes.cost + BLOCK_BYTES + LOOKAHEAD_BYTES + 1, UNREACHED);
    nodes.cost[0] = 0;

    // Held in locals: the calls below could otherwise make the compiler
    // reload them from the state at every position.
    const unsigned long_low_bits =
        format::distance_low_bits(format::MIN_COPY_LENGTH + 1, s.window.dictionary_code);
    const level_params level = s.level;
    const uint8_t* const literal_bits = LITERAL_COST[CODED].data();
    const uint8_t* const input = s.input;
    const unsigned held = s.window.filled;
    // Positions before this have four bytes held and enter the tables inline.
    const uint32_t inline_end = std::min(end, held > 3 ? held - 3 : 0);
    match* const matches = s.matches;
    match_finder& finder = s.finder;
    uint16_t* const cost = nodes.cost;
    uint32_t p = begin;
    // Positions before this lie inside the last long match, short of its tail.
    uint32_t covered_end = 0;
    while (p < end) {
        // Positions skipped by a copy taken whole (or left by the last
        // block) enter in one go; the rest enter one by one below.
        if (finder.inserted != p) finder_advance_inline(finder, s.window, p);
        // Where the next node is already reached as cheaply as this one, a
        // copy from here is (nearly always) matched by the same copy one
        // byte shorter from there: no search. Such runs of positions take
        // only the literal's edge and enter the tables, in a loop of their
        // own that keeps its few values in registers.
        {
            const uint32_t base = s.window.base;
            uint16_t start = clamp_run_start(static_cast<uint16_t>(base + p), finder.last_run_start);
            while (p < inline_end) {
                const unsigned i = p - begin;
                const unsigned here = cost[i];
                const unsigned literal = here + (CODED ? literal_bits[input[p]] : 1 + format::LITERAL_BITS);
                unsigned next = cost[i + 1];
                if (literal < next) {
                    cost[i + 1] = static_cast<uint16_t>(literal);
                    nodes.length[i + 1] = 1;
                    next = literal;
                }
                if (next > here) break;
                start = insert_position(finder, input, base, p, start);
                ++p;
            }
            finder.last_run_start = start;
            finder.inserted = p;
            if (p >= end) break;
        }
        const unsigned i = p - begin;
        const unsigned here = nodes.cost[i];
        if (p >= inline_end) relax(nodes, i + 1, here + literal_bits[input[p]], 1, 0);

        const unsigned limit = std::min<unsigned>(held - p, format::MAX_COPY_LENGTH);
        const bool covered = COVER && p < covered_end && nodes.cost[i + 1] <= here + level.cover_margin;
        if (limit >= format::MIN_COPY_LENGTH && nodes.cost[i + 1] > here && !covered) {
            // Nearly so: a short look is enough.
            const unsigned chain =
                nodes.cost[i + 1] <= here + level.shallow_margin ? level.shallow_chain : level.max_chain;
            unsigned n;
            if (p < inline_end) {
                // Its keys hashed once for the search and its entry.
                const searched_position at = look_up_position(finder, input, s.window.base, p);
                if (level.short_copies) {
                    unsigned d = short_match_from(s.window, p, at.heads.two);
                    if (d != 0) relax(nodes, i + 2, here + copy_cost(s, 2, d), 2, d);
                }
                n = matches_from(finder, s.window, p, at.heads, limit, chain, level.nice_length, matches,
                                 MAX_MATCHES);
                enter_searched_position(finder, at);
            } else {
                if (level.short_copies) {
                    unsigned d = find_short_match(finder, s.window, p);
                    if (d != 0) relax(nodes, i + 2, here + copy_cost(s, 2, d), 2, d);
                }
                n = find_matches(finder, s.window, p, limit, chain, level.nice_length, matches, MAX_MATCHES);
            }
            if (COVER && n != 0 && matches[n - 1].length >= level.cover_length)
                covered_end = std::max(covered_end, p + matches[n - 1].length - level.cover_length / 2u);
            unsigned length = 3;
            for (unsigned m = 0; m < n; ++m) {
                const unsigned distance = matches[m].distance;
                const unsigned top = matches[m].length;
                const unsigned base = here + distance_cost(distance, long_low_bits);
                if (top - length < 8)
                    relax_8_lengths(nodes, i, length, top, base, distance);
                else
                    relax_lengths<true>(nodes, i, length, top, base, distance);
                length = top + 1;
            }
            if (n != 0 && matches[n - 1].length >= level.nice_length) {
                // Take the long copy whole; the node at its end was just priced
                // from here, so the path stays valid.
                p += matches[n - 1].length;
                continue;
            }
        }
        if (finder.inserted > p) {
            // entered for its search
        } else if (p < inline_end) {
            finder.last_run_start = insert_position(finder, input, s.window.base, p, finder.last_run_start);
            finder.inserted = p + 1;
        } else
            finder_advance<false>(finder, s.window, p + 1);
        ++p;
    }

    // A copy that crosses the planned end can beat stopping exactly there.
    // Nodes past the end are priced by tokens from inside the block only, so
    // compare them with the end node plus the block's own rate of bits per
    // byte for the bytes between; the next block starts wherever we stop.
    unsigned last = p - begin;
    if (p == end && p < s.window.filled) {
        const int64_t at_end_cost = nodes.cost[last];
        const unsigned at_end = last;
        const unsigned reachable = std::min<unsigned>(at_end + LOOKAHEAD_BYTES - 1, s.window.filled - begin);
        int64_t best_saving = 0;  // in bits times at_end
        for (unsigned x = at_end + 1; x <= reachable; ++x) {
            if (nodes.cost[x] == UNREACHED) continue;
            int64_t saving = at_end_cost * x - int64_t{nodes.cost[x]} * at_end;
            if (saving > best_saving) {
                best_saving = saving;
                last = x;
            }
        }
        p = begin + last;
    }

    write_path(s, begin, last);
    return p;
}

}  // namespace

uint32_t parse_optimal(encoder_state& s, uint32_t end) {
    if (s.level.cover_length != 0)
        return s.coded_literals ? parse_block_optimal<true, true>(s, end)
                                : parse_block_optimal<false, true>(s, end);
    return s.coded_literals ? parse_block_optimal<true, false>(s, end)
                            : parse_block_optimal<false, false>(s, end);
}

}  // namespace packed_internal::encoder
