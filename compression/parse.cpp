/*
 * Routes block parsing and stream-start reset by the level's strategy, while a buffer slide goes
 * to the finder whatever the strategy.
 */
#include "compression/parse.h"

namespace packed_internal::encoder {

void parse_reset(encoder_state& s) {
    if (s.level.parse == strategy::shortest)
        parse_shortest_reset(s);
    else
        finder_reset(s.finder);
}

void parse_slide(encoder_state& s, uint32_t shift) {
    // Without this, `inserted` would stay too high and later positions would never enter the
    // chains.
    finder_slide(s.finder, shift);
}

uint32_t parse_block(encoder_state& s, uint32_t end) {
    switch (s.level.parse) {
        case strategy::greedy:
            return parse_greedy(s, end);
        case strategy::shortest:
            return parse_shortest(s, end);
        // Leaves the switch, so the return below ends every path.
        case strategy::optimal:
            break;
    }
    return parse_optimal(s, end);
}

}  // namespace packed_internal::encoder
