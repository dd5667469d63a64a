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

choice best_at(encoder_state& s, uint32_t p) {
    choice c{{0, 0}, 0};
    unsigned limit = max_length_at(s, p);
    if (limit < format::MIN_COPY_LENGTH) return c;
    unsigned n = find_matches(s.finder, s.window, p, limit, s.level.max_chain, s.level.nice_length, s.matches,
                              MAX_MATCHES);
    if (n != 0) {
        match m = s.matches[n - 1];
        int saving = static_cast<int>(literals_cost(s, p, m.length)) -
                     static_cast<int>(copy_cost(s, m.length, m.distance));
        if (saving > 0) c = {m, saving};
    }
    if (c.copy.length == 0 && s.level.short_copies) {
        unsigned d = find_short_match(s.finder, s.window, p);
        if (d != 0) {
            int saving = static_cast<int>(literals_cost(s, p, 2)) - static_cast<int>(copy_cost(s, 2, d));
            if (saving > 0) c = {{2, static_cast<uint16_t>(d)}, saving};
        }
    }
    return c;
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
