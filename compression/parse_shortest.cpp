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
// Where they do not inside a run of one byte value, whole longest copies
// of the run are folded out of the node table (see fold_run), so every
// path stays open to the run's end, up to MAX_FOLDED_COPIES of them. Elsewhere the paths that
// meet the expanded node's inside the block are kept and the others
// dropped (see meeting_node): then the stream can be a few bits longer
// than the optimum. That takes a repeated pattern longer than a block
// (every position has copies of every length at one distance) in which
// one cheaper token near the block start puts some paths a byte out of
// step with the rest for good; which of them the optimum takes depends on
// where the repeat ends, which no bounded look-ahead sees. Ties go to the later token: the paths through flat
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

namespace packed_internal::encoder {
namespace {

constexpr ties LATER = ties::take_later;
// Marks for finding where paths meet, above the token lengths.
constexpr uint16_t ON_PATH = 1u << 15;
constexpr uint16_t SEEN = 1u << 14;
constexpr uint16_t LOST = 1u << 13;
static_assert(TOKEN_LENGTH_MASK < LOST);

inline unsigned from_node(const parse_nodes& n, unsigned at) {
    return at - token_length(n, at);
}

// The latest node that every path to a node from `expanded` to `top` runs
// through. If some paths meet the expanded node's only at the block start
// (`apart` is set then), either they are kept and 0 is returned (`drop`
// false), or the block gives them up: their open nodes are dropped, and the
// node returned is where the rest meet it (at worst the expanded node
// itself). What is kept includes the expanded node's path, so that costs no
// more than ending the block there, and far less where most paths meet
// (runs of long copies where one cheaper token near the block start drifts
// a few paths out of step).
unsigned meeting_node(parse_nodes& n, unsigned expanded, unsigned top, bool drop, bool& apart) {
    for (unsigned at = expanded; at != 0; at = from_node(n, at)) n.length[at] |= ON_PATH;
    unsigned meet = expanded;
    apart = false;
    for (unsigned v = expanded + 1; v <= top; ++v) {
        if (n.cost[v] == UNREACHED) continue;
        unsigned at = v;
        while (at != 0 && (n.length[at] & (ON_PATH | SEEN | LOST)) == 0) at = from_node(n, at);
        // A node marked by an earlier walk leads to where that walk ended.
        const bool lost = at == 0 || (n.length[at] & LOST) != 0;
        if ((n.length[at] & ON_PATH) != 0) meet = std::min(meet, at);
        for (unsigned mark = v; mark != at; mark = from_node(n, mark)) n.length[mark] |= lost ? LOST : SEEN;
        apart = apart || lost;
        if (lost && drop) n.cost[v] = UNREACHED;
    }
    for (unsigned at = 1; at <= top; ++at) n.length[at] &= TOKEN_LENGTH_MASK;
    return apart && !drop ? 0 : meet;
}

// Inside a run of one byte value the paths that entered it a byte or two
// apart stay apart to its end, and which of them is cheapest depends on
// where it ends, however far ahead. But deep inside, the nodes repeat
// every longest copy: a node costs the one a longest copy back plus that
// copy, by the same token. So whole longest copies at distance 1 can be
// taken out of the node table without losing a path (each path through
// the run then holds them, written where it crosses the fold), and the
// parse goes on with its paths open, up to MAX_FOLDED_COPIES. Folds the
// nodes after the last expanded one that repeats an earlier node
// `folded * 518` back, and returns `folded` (0 when the nodes do not
// repeat there). The bytes from a longest copy before the fold to the
// node folded back onto it must all be the run's byte: then the copies
// written at the fold, and every token after it, copy that byte.
unsigned fold_run(encoder_state& s, unsigned expanded, unsigned top) {
    constexpr unsigned LONGEST = format::MAX_COPY_LENGTH;
    parse_nodes& n = s.nodes;
    // The input of the nodes past the fold (all of them, with none pending).
    const uint8_t* const bytes = s.input + s.position;
    const bool pending = s.folded_copies != 0;
    const uint8_t b = pending ? s.fold_byte : bytes[expanded - 1];
    unsigned floor = s.fold_floor;
    unsigned edge = expanded;  // the last node that may repeat an earlier one
    if (pending) {
        // From the fold point on: the copies folded at it run on into the
        // byte there.
        edge = s.fold_at;
        while (edge < expanded && bytes[edge] == b) ++edge;
        if (edge == s.fold_at) return 0;
    } else {
        floor = expanded;
        while (floor > 0 && bytes[floor - 1] == b) --floor;
    }
    // A first fold leaves room to fold back onto a node up to a copy
    // earlier later on, where the block ends elsewhere in the period.
    const unsigned lowest = floor + (pending ? LONGEST + 1 : 4 * LONGEST);
    if (edge < lowest + LONGEST) return 0;
    const unsigned most = (edge - lowest) / LONGEST;
    const unsigned least = pending ? (edge - s.fold_at + LONGEST - 1) / LONGEST : 1;
    const unsigned rise =
        LENGTH_COST[LONGEST] + distance_cost(1, format::distance_low_bits(LONGEST, s.window.dictionary_code));
    const unsigned room = MAX_FOLDED_COPIES - s.folded_copies;
    for (unsigned folded = std::min(most, room); folded >= least && folded + 2 >= most; --folded) {
        const unsigned step = folded * LONGEST;
        unsigned j = 0;
        while (j < LONGEST && n.cost[edge - j] == n.cost[edge - j - step] + folded * rise &&
               n.length[edge - j] == n.length[edge - j - step] &&
               n.distance[edge - j] == n.distance[edge - j - step])
            ++j;
        if (j < LONGEST) continue;
        for (unsigned at = edge + 1; at <= top; ++at) {
            const unsigned c = n.cost[at];
            n.cost[at - step] = c == UNREACHED ? UNREACHED : static_cast<uint16_t>(c - folded * rise);
            n.length[at - step] = n.length[at];
            n.distance[at - step] = n.distance[at];
        }
        std::fill(n.cost + (top - step + 1), n.cost + (top + 1), UNREACHED);
        s.folded_copies += folded;
        s.fold_at = static_cast<uint16_t>(edge - step);
        s.fold_floor = static_cast<uint16_t>(floor);
        s.fold_byte = b;
        return folded;
    }
    return 0;
}

// Where the path up to `last` crosses the fold, the folded copies are
// written with it, and a block's output must stay within
// MAX_BLOCK_TOKEN_BITS (the push encoder holds no more): if it would not,
// the commit stops before the token that crosses the fold, or, where that
// token leaves node 0, right after it (the copies alone fit). The nodes
// returned are on the path every open path shares.
unsigned within_block_bits(const encoder_state& s, unsigned last) {
    const parse_nodes& n = s.nodes;
    const unsigned rise =
        LENGTH_COST[format::MAX_COPY_LENGTH] +
        distance_cost(1, format::distance_low_bits(format::MAX_COPY_LENGTH, s.window.dictionary_code));
    if (s.folded_copies == 0 || last <= s.fold_at ||
        n.cost[last] + s.folded_copies * rise <= MAX_BLOCK_TOKEN_BITS)
        return last;
    unsigned crossing_end = last;
    unsigned at = last;
    while (at > s.fold_at) {
        crossing_end = at;
        at = from_node(n, at);
    }
    return at != 0 ? at : crossing_end;
}
static_assert((MAX_FOLDED_COPIES + 1) * (LENGTH_COST[format::MAX_COPY_LENGTH] +
                                         distance_cost(1, format::MAX_DICTIONARY_CODE)) <=
                  MAX_BLOCK_TOKEN_BITS,
              "the folded copies and the token that crosses the fold fit in a block's bits");

// Writes the tokens of the cheapest path from node 0 to node `last`, with
// the folded copies where it crosses the fold. Literals carry their byte,
// as the input of nodes before a fold may have left the buffer.
void write_tokens(encoder_state& s, unsigned last) {
    parse_nodes& n = s.nodes;
    trace_path(n, last);
    for (unsigned at = 0; at < last;) {
        const unsigned length = token_length(n, at);
        if (s.folded_copies != 0 && at <= s.fold_at && at + length > s.fold_at) {
            for (uint32_t c = 0; c < s.folded_copies; ++c) emit_copy(s, format::MAX_COPY_LENGTH, 1);
            s.folded_copies = 0;
        }
        if (length == 1)
            emit_literal(s, static_cast<uint8_t>(n.distance[at]));
        else
            emit_copy(s, length, n.distance[at]);
        at += length;
    }
}

// Writes the path up to node `last` and makes it the new node 0: the nodes
// after it keep their costs (less its own) and tokens.
void commit(encoder_state& s, unsigned last, unsigned top) {
    parse_nodes& n = s.nodes;
    write_tokens(s, last);
    if (s.folded_copies != 0) {
        s.fold_at = static_cast<uint16_t>(s.fold_at - last);
        s.fold_floor = static_cast<uint16_t>(s.fold_floor > last ? s.fold_floor - last : 0);
    }
    const unsigned base = n.cost[last];
    for (unsigned i = last; i <= top; ++i) {
        const unsigned c = n.cost[i];
        n.cost[i - last] = c == UNREACHED ? UNREACHED : static_cast<uint16_t>(c - base);
        n.length[i - last] = n.length[i];
        n.distance[i - last] = n.distance[i];
    }
    std::fill(n.cost + (top - last + 1), n.cost + (top + 1), UNREACHED);
}

}  // namespace

void parse_shortest_reset(encoder_state& s) {
    std::fill(std::begin(s.nodes.cost), std::end(s.nodes.cost), UNREACHED);
    s.nodes.cost[0] = 0;
    s.expanded = 0;
    s.folded_copies = 0;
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
        relax<LATER>(nodes, i + 1, here + literal_bits[input[p]], 1, input[p]);
        const unsigned limit = std::min<unsigned>(held - p, format::MAX_COPY_LENGTH);
        if (limit < format::MIN_COPY_LENGTH) {
            ++p;
            continue;
        }
        if (const unsigned d = nearest_short_match(s.finder, s.window, p); d != 0 && level.short_copies)
            relax<LATER>(nodes, i + 2, here + LENGTH_COST[2] + distance_cost(d, format::SHORT_COPY_LOW_BITS),
                         2, d);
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
                relax_lengths<false, LATER>(nodes, i, length, top, base, distance);
            length = top + 1;
        }
        ++p;
    }
    unsigned expanded = p - begin;
    unsigned top = std::min<unsigned>(expanded + LOOKAHEAD_BYTES, PARSE_NODES);
    uint32_t start = begin;  // the input position of node 0, as the nodes after a fold stand
    unsigned last = expanded;
    if (p < held || !s.input_done) {
        bool apart = false;
        last = meeting_node(nodes, expanded, top, false, apart);
        if (apart) {
            const unsigned folded = fold_run(s, expanded, top) * format::MAX_COPY_LENGTH;
            if (folded != 0) {
                expanded -= folded;
                top -= folded;
                start += folded;
                last = 0;
            } else {
                last = meeting_node(nodes, expanded, top, true, apart);
            }
        }
    }
    last = within_block_bits(s, last);
    commit(s, last, top);
    s.expanded = expanded - last;
    return start + last;
}

}  // namespace packed_internal::encoder
