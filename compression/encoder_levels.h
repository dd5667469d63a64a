// What each compression level asks of the match finder and the parse.
#pragma once

#include "compression/encoder_state.h"
#include "compression/packed_stream.h"

namespace packed::encoder {

inline constexpr level_params LEVELS[MAX_LEVEL - MIN_LEVEL + 1] = {
    // parse             chain  nice  short
    {strategy::greedy, 4, 16, 2},       // 1
    {strategy::greedy, 8, 32, 4},       // 2
    {strategy::lazy, 8, 32, 4},         // 3
    {strategy::lazy, 16, 64, 8},        // 4
    {strategy::lazy, 32, 128, 16},      // 5
    {strategy::optimal, 8, 64, 8},      // 6
    {strategy::optimal, 16, 128, 16},   // 7
    {strategy::optimal, 32, 258, 32},   // 8
    {strategy::optimal, 64, 518, 256},  // 9
};

}  // namespace packed::encoder
