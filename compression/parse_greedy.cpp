// The fast parse: take the longest nearest match (greedy). A lazy parse,
// looking one byte further for a longer match first, beat no greedy setting
// at its cost on the bench's views, so no level has one.
#include "compression/encoder_emit.h"
#include "compression/match_search.h"
#include "compression/parse.h"

namespace packed_internal::encoder {
namespace {

// The longest nearest copy at p if it saves bits over literals, else a
// length-2 copy that does, else length 0; and the bits it saves.
struct choice {
    match copy;
    int saving;
};

// The choice among the longest match (n found in s.matches) and the
// length-2 copy at the distance short_distance() gives (0: none), asked
// for only if the longest does not pay.
template <typename SHORT_DISTANCE>
choice choose(encoder_state& s, uint32_t p, unsigned n, SHORT_DISTANCE short_distance) {
    choice c{{0, 0}, 0};
    if (n != 0) {
        match m = s.matches[n - 1];
        int saving = static_cast<int>(literals_cost(s, p, m.length)) -
                     static_cast<int>(copy_cost(s, m.length, m.distance));
        if (saving > 0) c = {m, saving};
    }
    if (c.copy.length == 0 && s.level.short_copies) {
        const unsigned d = short_distance();
        if (d != 0) {
            int saving = static_cast<int>(literals_cost(s, p, 2)) - static_cast<int>(copy_cost(s, 2, d));
            if (saving > 0) c = {{2, static_cast<uint16_t>(d)}, saving};
        }
    }
    return c;
}

choice best_at(encoder_state& s, uint32_t p) {
    unsigned limit = max_length_at(s, p);
    if (limit < format::MIN_COPY_LENGTH) return {{0, 0}, 0};
    if (limit > 3) {
        // Four bytes held: the keys are hashed once for the search and for
        // entering p after it.
        finder_advance_inline(s.finder, s.window, p);
        const searched_position at = look_up_position(s.finder, s.window.bytes, s.window.base, p);
        const unsigned n = matches_from(s.finder, s.window, p, at.heads, limit, s.level.max_chain,
                                        s.level.nice_length, s.matches, MAX_MATCHES);
        // Clamped here, as no stretch of entries does it between searches.
        s.finder.last_run_start = clamp_run_start(at.position, s.finder.last_run_start);
        enter_searched_position(s.finder, at);
        return choose(s, p, n, [&] { return short_match_from(s.window, p, at.heads.two); });
    }
    unsigned n = find_matches(s.finder, s.window, p, limit, s.level.max_chain, s.level.nice_length, s.matches,
                              MAX_MATCHES);
    return choose(s, p, n, [&] { return find_short_match(s.finder, s.window, p); });
}

}  // namespace

uint32_t parse_greedy(encoder_state& s, uint32_t end) {
    uint32_t p = s.position;
    while (p < end) {
        choice c = best_at(s, p);
        if (c.copy.length == 0) {
            emit_literal(s, s.input[p]);
            ++p;
        } else {
            emit_copy(s, c.copy.length, c.copy.distance);
            p += c.copy.length;
        }
    }
    return p;
}

}  // namespace packed_internal::encoder
