// Hash-chain match finder over the encoder's input buffer.
//
// Chains keyed by the next four bytes find the copies of length 4 and more
// (anywhere in the dictionary); a table of the latest position of each
// three-byte key gives the nearest length-3 copy without a walk, so the
// walks skip the many candidates that share only three bytes with us. A
// table of the latest position of each two-byte key does the same for
// length-2 copies, which only reach 256 bytes back: over so short a reach a
// slot is rarely taken by another key, so a chain would buy almost nothing.
// Entries hold the low 16 bits of absolute input positions, so the tables
// never need rebasing when the buffer slides; a candidate is only trusted
// after its bytes have been compared, and a walk stops as soon as distances
// stop growing, so stale or aliased entries cost a comparison, nothing more.
// Each position also records where its run of one byte value starts, so
// that a walk inside a run steps from run to run instead of through every
// position of every earlier run.
//
// The best level needs every match exactly: there the two tables become the
// heads of chains too, walked until the bytes agree (the nearest length-3
// and length-2 copies), and the four-byte walk has no limit (see
// find_matches_exact).
#pragma once

#include <cstdint>
#include <cstring>

#include "compression/byte_order.h"
#include "compression/format.h"

namespace packed_internal::encoder {

inline constexpr unsigned HASH4_BITS = 12;
inline constexpr unsigned HASH3_BITS = 14;
inline constexpr unsigned HASH2_BITS = 10;
inline constexpr unsigned CHAIN4_SLOTS = format::MAX_DICTIONARY_BYTES;
inline constexpr unsigned SHORT_REACH = format::max_distance(2, format::MAX_DICTIONARY_CODE);
static_assert((CHAIN4_SLOTS & (CHAIN4_SLOTS - 1)) == 0);

struct match {
    uint16_t length;
    uint16_t distance;
};

struct match_finder {
    uint16_t head4[1u << HASH4_BITS];
    uint16_t prev4[CHAIN4_SLOTS];
    uint16_t head3[1u << HASH3_BITS];
    uint16_t head2[1u << HASH2_BITS];
    uint16_t prev3[CHAIN4_SLOTS];
    uint16_t prev2[SHORT_REACH];
    // Per position, where its run of one byte value starts, at most a
    // dictionary back plus one buffer's positions (see clamp_run_start):
    // farther is as good as out of reach, and a longer run would wrap the
    // 16-bit distances and seem to start near.
    uint16_t run_start[CHAIN4_SLOTS];
    uint16_t last_run_start;  // that of the last position entered
    uint32_t inserted;        // buffer index of the next position to enter the chains
};

// What a search may use: the buffer, where it stands in the input, and how
// far back it may look.
struct search_window {
    const uint8_t* bytes;  // bytes[0] is the oldest byte still held
    uint32_t filled;       // bytes held
    uint32_t base;         // absolute input position of bytes[0] (mod 2^32)
    unsigned dictionary;   // largest distance of a copy of length 3 or more
    // The header's dictionary code: the low distance bits of those copies.
    unsigned dictionary_code;
};

void finder_reset(match_finder& f);

// The buffer dropped its first `shift` bytes.
inline void finder_slide(match_finder& f, uint32_t shift) {
    f.inserted -= shift;
}

// Enters every position before `to` into the chains (positions whose bytes
// are not all held yet are left out: no later search could match them).
// EXACT: also into what only the exact searches read (the length-3 and
// length-2 chains); a stream uses one kind throughout.
template <bool EXACT>
void finder_advance(match_finder& f, const search_window& w, uint32_t to);

// The keys' hashes, the inlined insertions and the length-2 lookup live
// here so that the parse's per-position calls cost no call.
// Keys as little-endian values of their bytes.
inline uint32_t load32(const uint8_t* p) {
    return detail::load_le32(p);
}

inline unsigned hash4(uint32_t v) {
    return (v * 2654435761u) >> (32 - HASH4_BITS);
}

inline unsigned hash3_of(uint32_t v) {
    return (v * 2246822519u) >> (32 - HASH3_BITS);
}

inline unsigned hash2_of(uint32_t v) {
    return (v * 2654435761u) >> (32 - HASH2_BITS);
}

inline unsigned hash3(const uint8_t* p) {
    return hash3_of(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16);
}

inline unsigned hash2(const uint8_t* p) {
    return hash2_of(uint32_t{p[0]} | uint32_t{p[1]} << 8);
}

// The start of the run of the position at input position `position`, given
// that of the one before and whether its byte differs from that one's.
// Without a branch: whether a byte repeats the one before is as good as
// random.
inline uint16_t run_start_of(bool differs, uint16_t position, uint16_t start) {
    const auto mask = static_cast<uint16_t>(-static_cast<uint16_t>(differs));
    return static_cast<uint16_t>(start + (static_cast<uint16_t>(position - start) & mask));
}

// The byte before p, as a run start compares it: at p = 0 (only at the
// stream's start, where both starts are 0) the byte itself.
inline uint32_t byte_before(const uint8_t* bytes, uint32_t p) {
    return bytes[p - (p != 0)];
}

// A run start carried to `position`, clamped to a dictionary back. Done once
// for each stretch of positions entered, not at each position: a stretch
// never holds more than the input buffer, so the starts stored within it
// lag by less than 16 bits can tell, and the walks take them no farther
// than their reach.
inline uint16_t clamp_run_start(uint16_t position, uint16_t start) {
    const uint16_t floor = static_cast<uint16_t>(position - (CHAIN4_SLOTS - 1));
    return static_cast<uint16_t>(position - start) >= CHAIN4_SLOTS ? floor : start;
}

// Enters the positions [p, to), every one with four bytes held, into the
// tables. In locals, with the three keys taken from one word: the table
// stores could otherwise alias the input bytes and force reloads per
// position.
template <bool EXACT>
inline void insert_full_positions(match_finder& f, const search_window& w, uint32_t p, uint32_t to) {
    const uint8_t* const bytes = w.bytes;
    const uint32_t base = w.base;
    uint16_t* const head4 = f.head4;
    uint16_t* const prev4 = f.prev4;
    uint16_t* const head3 = f.head3;
    uint16_t* const head2 = f.head2;
    uint16_t* const prev3 = f.prev3;
    uint16_t* const prev2 = f.prev2;
    uint16_t* const run_start = f.run_start;
    uint16_t start = clamp_run_start(static_cast<uint16_t>(base + p), f.last_run_start);
    // The byte before each position, carried in a register.
    uint32_t before = p < to ? byte_before(bytes, p) : 0;
    for (; p < to; ++p) {
        const auto position = static_cast<uint16_t>(base + p);
        const uint32_t v = load32(bytes + p);
        const bool differs = (v & 0xFF) != before;
        before = v & 0xFF;
        const unsigned h4 = hash4(v);
        const unsigned h3 = hash3_of(v & 0xFFFFFF);
        const unsigned h2 = hash2_of(v & 0xFFFF);
        prev4[position & (CHAIN4_SLOTS - 1)] = head4[h4];
        head4[h4] = position;
        if constexpr (EXACT) {
            prev3[position & (CHAIN4_SLOTS - 1)] = head3[h3];
            prev2[position & (SHORT_REACH - 1)] = head2[h2];
        }
        start = run_start_of(differs, position, start);
        run_start[position & (CHAIN4_SLOTS - 1)] = start;
        head3[h3] = position;
        head2[h2] = position;
    }
    f.last_run_start = start;
}

// Enters position p, the next one due, with four bytes held, and returns
// the start of its run: for the parse that visits every position, without
// the set-up of a loop. `start` is clamped (clamp_run_start) once per
// stretch of such calls.
inline uint16_t insert_position(match_finder& f, const uint8_t* bytes, uint32_t base, uint32_t p,
                                uint16_t start) {
    const auto position = static_cast<uint16_t>(base + p);
    const uint32_t v = load32(bytes + p);
    const unsigned h4 = hash4(v);
    const unsigned h3 = hash3_of(v & 0xFFFFFF);
    const unsigned h2 = hash2_of(v & 0xFFFF);
    f.prev4[position & (CHAIN4_SLOTS - 1)] = f.head4[h4];
    f.head4[h4] = position;
    start = run_start_of((v & 0xFF) != byte_before(bytes, p), position, start);
    f.run_start[position & (CHAIN4_SLOTS - 1)] = start;
    f.head3[h3] = position;
    f.head2[h2] = position;
    return start;
}

// What the tables hold for the keys of a position not entered yet: the
// heads a search from it starts at.
struct key_heads {
    uint16_t four, three, two;
};

// A position about to be searched, its keys hashed once for the search and
// for its entry after it (entering it first would overwrite the slots of
// the candidates a whole dictionary back).
struct searched_position {
    key_heads heads;
    uint16_t position;
    bool differs;  // from the byte before
    unsigned h4, h3, h2;
};

inline searched_position look_up_position(const match_finder& f, const uint8_t* bytes, uint32_t base,
                                          uint32_t p) {
    const uint32_t v = load32(bytes + p);
    const unsigned h4 = hash4(v);
    const unsigned h3 = hash3_of(v & 0xFFFFFF);
    const unsigned h2 = hash2_of(v & 0xFFFF);
    return {{f.head4[h4], f.head3[h3], f.head2[h2]},
            static_cast<uint16_t>(base + p),
            (v & 0xFF) != byte_before(bytes, p),
            h4,
            h3,
            h2};
}

// Enters the position looked up, the next one due, after its search.
inline void enter_searched_position(match_finder& f, const searched_position& s) {
    f.prev4[s.position & (CHAIN4_SLOTS - 1)] = s.heads.four;
    f.head4[s.h4] = s.position;
    f.last_run_start = run_start_of(s.differs, s.position, f.last_run_start);
    f.run_start[s.position & (CHAIN4_SLOTS - 1)] = f.last_run_start;
    f.head3[s.h3] = s.position;
    f.head2[s.h2] = s.position;
    ++f.inserted;
}

// finder_advance for the usual call: a few positions, all with four bytes
// held. Inlined into the searches, as the call's set-up would cost as much
// as the insertions.
template <bool EXACT = false>
inline void finder_advance_inline(match_finder& f, const search_window& w, uint32_t to) {
    const uint32_t p = f.inserted;
    if (p >= to) return;
    if (to + 3 > w.filled) {
        finder_advance<EXACT>(f, w, to);
        return;
    }
    insert_full_positions<EXACT>(f, w, p, to);
    f.inserted = to;
}

// The distance (<= 256) of the latest earlier occurrence of the two bytes at
// p, or 0 if there is none in reach (or its slot went to another key).
// From the head of its key (head2 before p entered it).
inline unsigned short_match_from(const search_window& w, uint32_t p, uint16_t head) {
    const uint8_t* here = w.bytes + p;
    const auto position = static_cast<uint16_t>(w.base + p);
    const unsigned reach = p < SHORT_REACH ? p : SHORT_REACH;
    const unsigned distance = static_cast<uint16_t>(position - head);
    if (distance == 0 || distance > reach) return 0;
    const uint8_t* there = here - distance;
    return there[0] == here[0] && there[1] == here[1] ? distance : 0;
}

inline unsigned find_short_match(match_finder& f, const search_window& w, uint32_t p) {
    if (p + 2 > w.filled) return 0;
    finder_advance_inline(f, w, p);
    const uint8_t* here = w.bytes + p;
    const auto position = static_cast<uint16_t>(w.base + p);
    const unsigned reach = p < SHORT_REACH ? p : SHORT_REACH;
    const unsigned distance = static_cast<uint16_t>(position - f.head2[hash2(here)]);
    if (distance == 0 || distance > reach) return 0;
    const uint8_t* there = here - distance;
    return there[0] == here[0] && there[1] == here[1] ? distance : 0;
}

// The exact nearest copy of the two bytes at p within 256 bytes (0 if none):
// the length-2 chain is walked until the bytes agree.
inline unsigned nearest_short_match(match_finder& f, const search_window& w, uint32_t p) {
    if (p + 2 > w.filled) return 0;
    finder_advance_inline<true>(f, w, p);
    const uint8_t* here = w.bytes + p;
    const auto position = static_cast<uint16_t>(w.base + p);
    const unsigned reach = p < SHORT_REACH ? p : SHORT_REACH;
    uint16_t candidate = f.head2[hash2(here)];
    for (unsigned last = 0;;) {
        const unsigned distance = static_cast<uint16_t>(position - candidate);
        if (distance <= last || distance > reach) return 0;
        const uint8_t* there = here - distance;
        if (there[0] == here[0] && there[1] == here[1]) return distance;
        last = distance;
        candidate = f.prev2[candidate & (SHORT_REACH - 1)];
    }
}

// Every match the shortest path can use, exactly, in the form of
// find_matches: the nearest length-3 copy (its three-byte chain walked until
// the bytes agree), then the four-byte chain, for `max_chain` candidates (a
// run walk has no limit),
// stopping once a match reaches `enough`. Inside a run of four or more equal
// bytes each earlier run is one step, and where its positions give a family
// of lengths at growing distances, each length is listed at a distance with
// the same code length as its nearest (so the same price). Needs the
// positions entered with EXACT.
unsigned find_matches_exact(match_finder& f, const search_window& w, uint32_t p, unsigned max_length,
                            unsigned enough, unsigned max_chain, match* out, unsigned capacity);

}  // namespace packed_internal::encoder
