#include "compression/match_finder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "compression/byte_order.h"
#include "compression/common_length.h"
#include "compression/match_search.h"

namespace packed_internal::encoder {

void finder_reset(match_finder& f) {
    // An entry of 0xFFFF at input position 0 reads as a distance beyond
    // everything held, so an empty chain needs no marker of its own.
    std::memset(f.head4, 0xFF, sizeof f.head4);
    std::memset(f.prev4, 0xFF, sizeof f.prev4);
    std::memset(f.head3, 0xFF, sizeof f.head3);
    std::memset(f.head2, 0xFF, sizeof f.head2);
    std::memset(f.prev3, 0xFF, sizeof f.prev3);
    std::memset(f.prev2, 0xFF, sizeof f.prev2);
    f.last_run_start = 0;
    f.inserted = 0;
}

template <bool EXACT>
void finder_advance(match_finder& f, const search_window& w, uint32_t to) {
    uint32_t p = f.inserted;
    const uint32_t full_words_end = w.filled > 3 ? std::min(to, w.filled - 3) : 0;
    if (p < full_words_end) {
        insert_full_positions<EXACT>(f, w, p, full_words_end);
        p = full_words_end;
    }
    // The third-last position of the input can still start a length-3 copy,
    // the second-last a length-2 one. No run search starts there.
    const auto enter = [&](uint16_t* head, uint16_t* prev, unsigned slots) {
        const auto position = static_cast<uint16_t>(w.base + p);
        if constexpr (EXACT) prev[position & (slots - 1)] = *head;
        *head = position;
    };
    if (p < to && p + 2 < w.filled) {
        enter(&f.head3[hash3(w.bytes + p)], f.prev3, CHAIN4_SLOTS);
        enter(&f.head2[hash2(w.bytes + p)], f.prev2, SHORT_REACH);
        ++p;
    }
    if (p < to && p + 1 < w.filled) {
        enter(&f.head2[hash2(w.bytes + p)], f.prev2, SHORT_REACH);
        ++p;
    }
    if (p < to) p = to;  // nothing left that a copy could start with
    f.inserted = p;
}

template void finder_advance<false>(match_finder&, const search_window&, uint32_t);
template void finder_advance<true>(match_finder&, const search_window&, uint32_t);

namespace {

// The low bits of a long copy's distance.
inline unsigned long_low_bits(const search_window& w) {
    return format::distance_low_bits(format::MIN_COPY_LENGTH + 1, w.dictionary_code);
}

// The distances at which a long copy's distance code gets longer, for
// dictionary code k: the ends of the runs of equal code lengths.
constexpr unsigned DISTANCE_STEPS = [] {
    unsigned n = 0;
    for (unsigned d = 0; d + 1 < format::DISTANCE_SYMBOLS; ++d)
        n += format::DISTANCE_CODE_LENGTH[d] != format::DISTANCE_CODE_LENGTH[d + 1];
    return n;
}();
constexpr auto DISTANCE_STEP_SYMBOLS = [] {
    std::array<uint8_t, DISTANCE_STEPS> out{};
    unsigned n = 0;
    for (unsigned d = 0; d + 1 < format::DISTANCE_SYMBOLS; ++d)
        if (format::DISTANCE_CODE_LENGTH[d] != format::DISTANCE_CODE_LENGTH[d + 1])
            out[n++] = static_cast<uint8_t>(d + 1);
    return out;
}();

// Lengths lo + 1 .. hi, each at distance offset + length (the positions of
// one earlier run): every length is priced by the entry that ends its run of
// equal distance codes, at that entry's distance, which reaches it too (the
// position there has a run at least as long) and costs the same.
inline unsigned add_run_lengths(unsigned lo, unsigned hi, unsigned offset, unsigned k, match* out,
                                unsigned found) {
    for (unsigned step = 0; step < DISTANCE_STEPS; ++step) {
        // The farthest distance of one distance code length.
        const unsigned edge = unsigned{DISTANCE_STEP_SYMBOLS[step]} << k;
        if (edge <= offset + lo) continue;
        if (edge >= offset + hi) break;
        out[found++] = {static_cast<uint16_t>(edge - offset), static_cast<uint16_t>(edge)};
        lo = edge - offset;
    }
    out[found++] = {static_cast<uint16_t>(hi), static_cast<uint16_t>(offset + hi)};
    return found;
}

}  // namespace

// The walk inside a run of `run` >= 4 bytes b at p, exact unless
// `max_steps` (runs, or run ends) or `capacity` stops it. Of an earlier run
// of b, the position l bytes before its end matches us for min(l, run)
// bytes, and the one exactly `run` before its end matches on past both runs.
// So while lengths up to our run's are still to be found, the walk steps
// from run to run, each giving a whole family of lengths at once; after that
// only the runs followed by the byte that follows ours can give more, and
// those are found on the four-byte chain of their last three bytes and that
// one. Inside a run, our own run gives its length at distance 1 (the
// length-3 search found that), so the walk starts there.
unsigned walk_runs(const match_finder& f, const uint8_t* here, uint16_t position, uint16_t first,
                   unsigned reach, unsigned k, unsigned max_length, unsigned enough, unsigned run,
                   unsigned max_steps, match* out, unsigned found, unsigned capacity) {
    const uint8_t b = here[0];
    unsigned best = found != 0 ? out[found - 1].length : 2;
    // The distance of the farthest run-exact position taken so far.
    unsigned taken = 0;
    if (here[-1] != b || run >= max_length) {
        const uint32_t word = load32(here);
        uint16_t candidate = first;
        if (here[-1] == b) {  // past our own run
            const uint16_t start = f.run_start[static_cast<uint16_t>(position - 1) & (CHAIN4_SLOTS - 1)];
            if (static_cast<uint16_t>(position - start) >= reach) return found;
            candidate = f.prev4[start & (CHAIN4_SLOTS - 1)];
        }
        for (unsigned last = 0;;) {
            const unsigned distance = static_cast<uint16_t>(position - candidate);
            if (distance <= last || distance > reach || max_steps-- == 0) return found;
            // A step lists at most a family and one more; a list as long as
            // the lengths never runs out.
            if (capacity - found < std::min(DISTANCE_STEPS + 2, max_length - best)) return found;
            last = distance;
            const uint8_t* there = here - distance;
            if (load32(there) != word) {  // another key in the slot
                candidate = f.prev4[candidate & (CHAIN4_SLOTS - 1)];
                continue;
            }
            // The nearest position of a run with four bytes b is four before its end.
            const unsigned offset = distance - 4;  // our distance to the run's end
            const uint16_t start = f.run_start[candidate & (CHAIN4_SLOTS - 1)];
            const unsigned start_distance = static_cast<uint16_t>(position - start);
            const unsigned usable = std::min(start_distance, reach) - offset;  // its positions in reach
            const unsigned shorter = std::min(usable, run - 1);
            if (shorter > best) {
                found = add_run_lengths(best, shorter, offset, k, out, found);
                best = shorter;
            }
            if (usable >= run) {
                const unsigned length =
                    run + common_length(here + run, there + 4, max_length - run);  // there + 4: its end
                if (length > best) {
                    out[found++] = {static_cast<uint16_t>(length), static_cast<uint16_t>(offset + run)};
                    best = length;
                }
            }
            taken = offset + run;
            if (best >= enough || start_distance >= reach) return found;
            if (best >= run && run < max_length) break;
            candidate = f.prev4[start & (CHAIN4_SLOTS - 1)];
        }
    }
    // Run ends followed by our run's next byte: three bytes b and that byte.
    const uint32_t tail = load32(here + run - 3);
    uint16_t candidate = f.head4[hash4(tail)];
    for (unsigned last = 0;;) {
        const unsigned distance = static_cast<uint16_t>(position - candidate);
        if (distance <= last || distance - 3 + run > reach || max_steps-- == 0 || found == capacity)
            return found;
        last = distance;
        const uint8_t* there = here - distance;
        const uint16_t next = f.prev4[candidate & (CHAIN4_SLOTS - 1)];
        const unsigned exact =
            distance - 3 + run;  // the distance of the position exactly `run` before the end
        if (exact > taken && load32(there) == tail) {
            const uint16_t start = f.run_start[candidate & (CHAIN4_SLOTS - 1)];
            const unsigned start_distance = static_cast<uint16_t>(position - start);
            if (std::min(start_distance, reach) >= exact) {
                const unsigned length = run + common_length(here + run, there + 3, max_length - run);
                if (length > best) {
                    out[found++] = {static_cast<uint16_t>(length), static_cast<uint16_t>(exact)};
                    best = length;
                    if (best >= enough) return found;
                }
            }
        }
        candidate = next;
    }
}

unsigned find_matches_exact(match_finder& f, const search_window& w, uint32_t p, unsigned max_length,
                            unsigned enough, unsigned max_chain, match* out, unsigned capacity) {
    if (max_length < 3) return 0;
    finder_advance_inline<true>(f, w, p);
    const uint8_t* here = w.bytes + p;
    const auto position = static_cast<uint16_t>(w.base + p);
    const unsigned reach = p < w.dictionary ? p : w.dictionary;
    if (enough > max_length) enough = max_length;

    unsigned found = 0;
    uint16_t candidate = f.head3[hash3(here)];
    for (unsigned last = 0;;) {
        const unsigned distance = static_cast<uint16_t>(position - candidate);
        if (distance <= last || distance > reach) return 0;  // no length-3 copy: no longer one either
        const uint8_t* there = here - distance;
        if (there[0] == here[0] && there[1] == here[1] && there[2] == here[2]) {
            // Measured past `enough` only when more is asked for.
            const unsigned length = enough <= 3 ? 3 : 3 + common_length(here + 3, there + 3, max_length - 3);
            out[found++] = {static_cast<uint16_t>(length), static_cast<uint16_t>(distance)};
            if (length >= enough) return found;
            break;
        }
        last = distance;
        candidate = f.prev3[candidate & (CHAIN4_SLOTS - 1)];
    }
    const uint8_t b = here[0];
    const unsigned run =
        here[1] == b && here[2] == b ? 3 + common_length(here + 3, here + 2, max_length - 3) : 0;
    if (run >= 4)
        return walk_runs(f, here, position, f.head4[hash4(load32(here))], reach, long_low_bits(w), max_length,
                         enough, run, max_chain, out, found, capacity);
    return walk_chain(f, here, position, f.head4[hash4(load32(here))], reach, max_length, max_chain, enough,
                      out, found, capacity);
}

}  // namespace packed_internal::encoder
