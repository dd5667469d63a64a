// Shortest-path parse with the exact searches of the chain finder, over the
// whole input rather than block by block.
//
// The codes are fixed, so the cheapest stream is the shortest path through
// the positions of the whole input: one edge per literal and one per copy
// length, each copy at the nearest distance that reaches its length (or one
// as cheap: find_matches_exact reports those). The path is built forwards; the costs of the
// nodes up to the one being expanded are final, and the tokens already
// written are the start of the optimal path as soon as every path still
// open shares them: tracing back from every node reached so far, the paths
// meet at one node, and everything before it is committed. Nothing is
// decided at a block end, so with every position searched in full the
// result is the exact optimum wherever the paths meet within a block.
// Where they do not, the paths that meet the expanded node's inside the
// block are kept and the others dropped (see meeting_node): then the
// stream can be a few bits longer than the optimum. That takes a repeat
// longer than a block (every position has copies of every length at one
// distance) in which one cheaper token near the block start puts some
// paths a byte out of step with the rest for good; which of them the
// optimum takes depends on where the repeat ends, which no bounded
// look-ahead sees. Ties go to the later token: the paths through flat
// areas, where many tilings of long copies cost the same, then meet within
// a few copies (taking the first, they often did not meet within 1024
// bytes).
//
// One shortcut keeps the exact result: where the next node is already as
// cheap as this one, each copy of 4 or more from here is matched by the
// same copy one byte shorter from there (at the same distance, and a length
// no dearer), so only the length-2 and length-3 copies from here need
// finding. Every position still enters the chains, which costs little; so
// the searches, which cost much, are made only where they can matter (at
// 40% of the positions of the bench's pictures). A node two or more ahead
// that is as cheap would cut the search shorter still, but was never seen
// where the next node was dearer.
#include <algorithm>
#include <cstdint>

#include "compression/encoder_emit.h"
#include "compression/parse.h"
#include "compression/parse_nodes.h"

namespace packed::encoder {
namespace {

constexpr ties LATER = ties::take_later;
constexpr uint32_t ON_PATH = 1u << 31;  // marks for finding where paths meet
constexpr uint32_t SEEN = 1u << 30;
constexpr uint32_t LOST = 1u << 29;
static_assert((format::MAX_DICTIONARY_BYTES << TOKEN_LENGTH_BITS) < LOST);

inline unsigned from_node(const parse_nodes& n, unsigned at) {
    return at - token_length(n.token[at]);
}

// The latest node that every path to a node from `expanded` to `top` runs
// through. If some paths meet the expanded node's only at the block start,
// the block must give them up: their open nodes are dropped, and the node
// returned is where the rest meet it (at worst the expanded node itself).
// What is kept includes the expanded node's path, so that costs no more
// than ending the block there, and far less where most paths meet (runs of
// long copies where one cheaper token near the block start drifts a few
// paths out of step).
unsigned meeting_node(parse_nodes& n, unsigned expanded, unsigned top) {
    for (unsigned at = expanded; at != 0; at = from_node(n, at)) n.token[at] |= ON_PATH;
    unsigned meet = expanded;
    for (unsigned v = expanded + 1; v <= top; ++v) {
        if (n.cost[v] == UNREACHED) continue;
        unsigned at = v;
        while (at != 0 && (n.token[at] & (ON_PATH | SEEN | LOST)) == 0) at = from_node(n, at);
        // A node marked by an earlier walk leads to where that walk ended.
        const bool lost = at == 0 || (n.token[at] & LOST) != 0;
        if ((n.token[at] & ON_PATH) != 0) meet = std::min(meet, at);
        for (unsigned mark = v; mark != at; mark = from_node(n, mark)) n.token[mark] |= lost ? LOST : SEEN;
        if (lost) n.cost[v] = UNREACHED;
    }
    for (unsigned at = 1; at <= top; ++at) n.token[at] &= ~(ON_PATH | SEEN | LOST);
    return meet;
}

// Writes the path up to node `last` and makes it the new node 0: the nodes
// after it keep their costs (less its own) and tokens.
void commit(encoder_state& s, unsigned last, unsigned top) {
    parse_nodes& n = s.nodes;
    const uint32_t begin = s.position;
    write_path(s, begin, last);
    const unsigned base = n.cost[last];
    for (unsigned i = last; i <= top; ++i) {
        const unsigned c = n.cost[i];
        n.cost[i - last] = c == UNREACHED ? UNREACHED : static_cast<uint16_t>(c - base);
        n.token[i - last] = n.token[i];
    }
    std::fill(n.cost + (top - last + 1), n.cost + (top + 1), UNREACHED);
}

}  // namespace

void parse_shortest_reset(encoder_state& s) {
    std::fill(std::begin(s.nodes.cost), std::end(s.nodes.cost), UNREACHED);
    s.nodes.cost[0] = 0;
    s.expanded = 0;
    finder_reset(s.finder);
}

uint32_t parse_shortest(encoder_state& s, uint32_t end) {
    const uint32_t begin = s.position;
    parse_nodes& nodes = s.nodes;
    // Held in locals: the calls below could otherwise make the compiler
    // reload them from the state at every position.
    const unsigned long_low_bits =
        format::distance_low_bits(format::MIN_COPY_LENGTH + 1, s.window.dictionary_code);
    const level_params level = s.level;
    const uint8_t* const literal_bits = LITERAL_COST[s.coded_literals].data();
    const uint8_t* const input = s.input;
    const unsigned held = s.window.filled;
    match* const matches = s.matches;

    uint32_t p = begin + s.expanded;
    while (p < end) {
        const unsigned i = p - begin;
        const unsigned here = nodes.cost[i];
        relax<LATER>(nodes, i + 1, here + literal_bits[input[p]], pack(1, 0));
        const unsigned limit = std::min<unsigned>(held - p, format::MAX_COPY_LENGTH);
        if (limit < format::MIN_COPY_LENGTH) {
            ++p;
            continue;
        }
        if (const unsigned d = nearest_short_match(s.finder, s.window, p); d != 0 && level.short_copies)
            relax<LATER>(nodes, i + 2, here + LENGTH_COST[2] + distance_cost(d, format::SHORT_COPY_LOW_BITS),
                         pack(2, d));
        if (limit < 3) {
            ++p;
            continue;
        }
        // Where the next node is already as cheap as this one, each copy of
        // 4 or more from here is matched by the same copy one byte shorter
        // from there: only the length-3 copy needs finding.
        const unsigned enough = nodes.cost[i + 1] <= here ? 3 : limit;
        const unsigned n =
            find_matches_exact(s.finder, s.window, p, limit, enough, level.max_chain, matches, EXACT_MATCHES);
        if (n == 0) {
            ++p;
            continue;
        }
        unsigned length = 3;
        for (unsigned m = 0; m < n && length <= enough; ++m) {
            const unsigned distance = matches[m].distance;
            const unsigned top = std::min<unsigned>(matches[m].length, enough);
            const unsigned base = here + distance_cost(distance, long_low_bits);
            if (top - length < 8)
                relax_few_lengths<LATER>(nodes, i, length, top, base, distance);
            else
                relax_lengths<LATER>(nodes, i, length, top, base, distance);
            length = top + 1;
        }
        ++p;
    }
    const unsigned expanded = p - begin;
    const unsigned top = std::min<unsigned>(expanded + LOOKAHEAD_BYTES, PARSE_NODES);
    unsigned last = expanded;
    if (p < held || !s.input_done) {
        last = meeting_node(nodes, expanded, top);
    }
    commit(s, last, top);
    s.expanded = expanded - last;
    return begin + last;
}

}  // namespace packed::encoder
