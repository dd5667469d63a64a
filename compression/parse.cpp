#include "compression/parse.h"

namespace packed::encoder {

uint32_t parse_block(encoder_state& s, uint32_t end) {
    switch (s.level.parse) {
        case strategy::greedy:
            return parse_greedy(s, end);
        case strategy::lazy:
            return parse_lazy(s, end);
        case strategy::optimal:
            break;
    }
    return parse_optimal(s, end);
}

}  // namespace packed::encoder
