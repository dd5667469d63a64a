#include "compression/match_finder.h"

#include <algorithm>
#include <cstring>

#include "compression/byte_order.h"
#include "compression/common_length.h"

namespace packed::encoder {
namespace {

// Bytes a run-skip looks back per step.
constexpr unsigned RUN_SCAN_LIMIT = 256;

// Number of bytes equal to b just before p, up to limit.
inline unsigned run_before(const uint8_t* p, uint8_t b, unsigned limit) {
    const uint64_t pattern = 0x0101010101010101ull * b;
    unsigned n = 0;
    while (n + 8 <= limit) {
        const uint64_t x = detail::load_le64(p - n - 8);
        if (x != pattern) return n + detail::equal_trailing_bytes(x, pattern);
        n += 8;
    }
    while (n < limit && p[-1 - static_cast<int>(n)] == b) ++n;
    return n;
}

}  // namespace

void finder_reset(match_finder& f) {
    // An entry of 0xFFFF at input position 0 reads as a distance beyond
    // everything held, so an empty chain needs no marker of its own.
    std::memset(f.head4, 0xFF, sizeof f.head4);
    std::memset(f.prev4, 0xFF, sizeof f.prev4);
    std::memset(f.head3, 0xFF, sizeof f.head3);
    std::memset(f.head2, 0xFF, sizeof f.head2);
    f.inserted = 0;
}

void finder_advance(match_finder& f, const search_window& w, uint32_t to) {
    uint32_t p = f.inserted;
    const uint32_t full_words_end = w.filled > 3 ? std::min(to, w.filled - 3) : 0;
    if (p < full_words_end) {
        insert_full_positions(f, w, p, full_words_end);
        p = full_words_end;
    }
    // The third-last position of the input can still start a length-3 copy,
    // the second-last a length-2 one.
    if (p < to && p + 2 < w.filled) {
        auto position = static_cast<uint16_t>(w.base + p);
        f.head3[hash3(w.bytes + p)] = position;
        f.head2[hash2(w.bytes + p)] = position;
        ++p;
    }
    if (p < to && p + 1 < w.filled) {
        auto position = static_cast<uint16_t>(w.base + p);
        f.head2[hash2(w.bytes + p)] = position;
        ++p;
    }
    if (p < to) p = to;  // nothing left that a copy could start with
    f.inserted = p;
}

namespace {

// The chain walk of find_matches. Flat areas (`run` != 0) need the run
// jumps; everything else gets a loop without them.
template <bool IN_RUN>
unsigned walk_chain(const match_finder& f, const uint8_t* here, uint16_t position, unsigned reach,
                    unsigned max_length, unsigned max_chain, unsigned nice_length, unsigned run, match* out,
                    unsigned found, unsigned capacity) {
    const uint8_t b = here[0];
    const uint64_t x = detail::load_le64(here);  // the buffer is padded: the load never leaves it
    unsigned best = found != 0 ? out[found - 1].length : 3;
    unsigned last_distance = 0;
    uint16_t candidate = f.head4[hash4(load32(here))];
    for (unsigned steps = 0; steps < max_chain; ++steps) {
        const unsigned distance = static_cast<uint16_t>(position - candidate);
        if (distance <= last_distance || distance > reach) break;
        last_distance = distance;
        const uint8_t* there = here - distance;
        uint16_t next = f.prev4[candidate & (CHAIN4_SLOTS - 1)];
        // Only a candidate that also agrees on the byte just past the best
        // length so far can be longer: most fail that one test. For the rest
        // one 8-byte comparison settles most lengths without a branch per byte.
        if (there[best] == here[best]) {
            const uint64_t y = detail::load_le64(there);
            unsigned length =
                x == y ? 8 + common_length(here + 8, there + 8, max_length - std::min(max_length, 8u))
                       : detail::equal_leading_bytes(x, y);
            if (length > max_length) length = max_length;
            if (length > best) {
                best = length;
                out[found++] = {static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
                if (length >= nice_length || found == capacity) break;
            }
        }
        if (IN_RUN && there[0] == b && there[1] == b && there[2] == b) {
            const unsigned their_run = 3 + common_length(there + 3, there + 2, run - 2);  // capped at run + 1
            if (their_run != run) {
                // How far this run reaches back (a bounded look; a longer
                // run is simply met again on a later step).
                const unsigned limit = std::min(reach - distance, RUN_SCAN_LIMIT);
                const unsigned back = run_before(there, b, limit);
                if (their_run < run && back >= run - their_run)
                    next = static_cast<uint16_t>(candidate - (run - their_run));
                else if (back != 0)
                    next = f.prev4[static_cast<uint16_t>(candidate - back) & (CHAIN4_SLOTS - 1)];
            }
        }
        candidate = next;
    }
    return found;
}

}  // namespace

unsigned find_matches(match_finder& f, const search_window& w, uint32_t p, unsigned max_length,
                      unsigned max_chain, unsigned nice_length, match* out, unsigned capacity) {
    if (max_length < 3) return 0;
    finder_advance_inline(f, w, p);
    const uint8_t* here = w.bytes + p;
    const auto position = static_cast<uint16_t>(w.base + p);
    const unsigned reach = p < w.dictionary ? p : w.dictionary;
    if (nice_length > max_length) nice_length = max_length;

    // Inside flat areas every position of every earlier run of the same byte
    // sits on the chain. Of each such run only the position whose run has
    // exactly our length can beat a copy of our run, so the walk jumps
    // there, and past the rest of the run.
    const uint8_t b = here[0];
    const unsigned run =
        here[1] == b && here[2] == b ? 3 + common_length(here + 3, here + 2, max_length - 3) : 0;

    // The latest position with our three-byte key is the nearest length-3
    // copy, if its bytes agree (another key may share the slot). Every
    // genuine candidate on the four-byte chain is at least as far away, so
    // the list stays in order of distance.
    unsigned found = 0;
    const unsigned distance = static_cast<uint16_t>(position - f.head3[hash3(here)]);
    if (distance != 0 && distance <= reach) {
        const unsigned length = common_length(here, here - distance, max_length);
        if (length >= 3) {
            out[found++] = {static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
            if (length >= nice_length || found == capacity) return found;
        }
    }
    if (max_length < 4) return found;
    if (run != 0)
        return walk_chain<true>(f, here, position, reach, max_length, max_chain, nice_length, run, out, found,
                                capacity);
    return walk_chain<false>(f, here, position, reach, max_length, max_chain, nice_length, 0, out, found,
                             capacity);
}

}  // namespace packed::encoder
