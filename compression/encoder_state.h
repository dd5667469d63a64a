// Everything the encoder keeps, laid out in the caller's work area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compression/bit_writer.h"
#include "compression/format.h"
#include "compression/match_finder.h"
#include "internal_namespace.h"

namespace packed_internal::encoder {

// Positions parsed per block. A block is parsed as a whole before any of it
// is written, so this bounds the optimal parse's node table: as many as it
// holds with a copy past the block's end and the 8 lanes of pricing past
// that (fewer block ends to cut paths at: smaller streams). The
// shortest-path parse carries its open paths over block ends, up to
// SHORTEST_BLOCK_BYTES behind the last position searched.
inline constexpr unsigned BLOCK_BYTES = 4088;
inline constexpr unsigned SHORTEST_BLOCK_BYTES = 4096;
inline constexpr unsigned LOOKAHEAD_BYTES = format::MAX_COPY_LENGTH;
// The dictionary, the longest block, and the longest copy that can start in it.
inline constexpr unsigned INPUT_BUFFER_BYTES =
    format::MAX_DICTIONARY_BYTES + SHORTEST_BLOCK_BYTES + LOOKAHEAD_BYTES;
inline constexpr unsigned INPUT_PADDING_BYTES = 8;
// Nodes of the block's shortest-path graph: every position a token chosen in
// the block can end at.
inline constexpr unsigned PARSE_NODES = SHORTEST_BLOCK_BYTES + LOOKAHEAD_BYTES;
static_assert(PARSE_NODES <= UINT16_MAX, "node indices are held in 16 bits");
// The bits of one block's tokens: they cover at most PARSE_NODES bytes, at
// most 14 bits a byte (a coded literal; a copy costs at most 7). The push
// encoder holds that much output.
inline constexpr unsigned MAX_TOKEN_BITS_PER_BYTE = 14;
inline constexpr unsigned MAX_BLOCK_TOKEN_BITS = PARSE_NODES * MAX_TOKEN_BITS_PER_BYTE;
// Longest copies the shortest-path parse may fold out of its nodes inside
// a run (about a megabyte of it): written with one token, they stay within
// a block's bits.
inline constexpr unsigned MAX_FOLDED_COPIES = 2048;
// Matches one search may report (each longer than the one before).
inline constexpr unsigned MAX_MATCHES = 64;
// The exact search reports every length at most once: 3 to the longest copy.
inline constexpr unsigned EXACT_MATCHES = format::MAX_COPY_LENGTH - format::MIN_COPY_LENGTH;

enum class strategy : uint8_t { greedy, optimal, shortest };

struct level_params {
    strategy parse;
    uint16_t max_chain;    // four-byte chain candidates per search
    uint16_t nice_length;  // a match this long is taken without looking further
    bool short_copies;     // look for length-2 copies
    // Optimal parse only: where the next position is already reached within
    // this many bits of here, search only `shallow_chain` candidates.
    uint8_t shallow_margin;
    uint16_t shallow_chain;
    // Optimal parse only: after a match of at least `cover_length` (0: never),
    // no search inside it, short of its last cover_length / 2 positions,
    // where the next position is reached within `cover_margin` bits of here.
    // Bytes, so the work area's layout keeps its size.
    uint8_t cover_length;
    uint8_t cover_margin;
};

// The optimal parse's node table, as three arrays so that pricing a run of
// lengths is a plain element-wise minimum over 16-bit lanes. For each node:
// the cheapest known cost in bits from the block start, and the token that
// achieves it (before the trace-back, the token arriving at the node; after
// it, the token leaving it on the chosen path) as its length (the low
// TOKEN_LENGTH_BITS; the bits above are free for marks) and its distance.
struct parse_nodes {
    uint16_t cost[PARSE_NODES + 1];
    uint16_t length[PARSE_NODES + 1];
    uint16_t distance[PARSE_NODES + 1];
};
inline constexpr unsigned TOKEN_LENGTH_BITS = 10;
static_assert(format::END_MARKER_LENGTH < (1u << TOKEN_LENGTH_BITS));

struct encoder_state {
    // Zeros follow the last byte held, so word-wide comparisons may read a
    // little past it; what they see there is never counted.
    uint8_t input[INPUT_BUFFER_BYTES + INPUT_PADDING_BYTES];
    search_window window;
    uint32_t position;  // next input position to encode, an index into input
    bool input_done;    // the source has returned 0
    bool coded_literals;
    uint8_t fold_byte;
    level_params level;
    uint16_t fold_at;
    uint16_t fold_floor;
    byte_source source;
    byte_sink sink;
    match_finder finder;
    // Shortest-path parse: nodes from `position` on already expanded (their
    // costs and the tokens reaching past them stay in `nodes`).
    uint32_t expanded;
    // Shortest-path parse inside a run of one byte value longer than a
    // block: `folded_copies` copies of the longest length at distance 1 not
    // in the node table, to be written where the path crosses node
    // `fold_at`; nodes after it stand that many copies further on in the
    // input. The bytes from node `fold_floor` to it are all `fold_byte`.
    // (Those three sit in what was padding above.)
    uint32_t folded_copies;
    bit_writer writer;
    parse_nodes nodes;
    match matches[EXACT_MATCHES];
};

// The work area is used from its first suitably aligned byte on.
inline constexpr std::size_t WORK_BYTES_NEEDED = sizeof(encoder_state) + alignof(encoder_state) - 1;
static_assert(WORK_BYTES_NEEDED <= COMPRESS_WORK_BYTES, "the encoder's layout outgrew COMPRESS_WORK_BYTES");

}  // namespace packed_internal::encoder
