// What each compression level asks of the match finder and the parse.
#pragma once

#include "compression/encoder_state.h"
#include "packed_stream.hpp"

namespace packed::encoder {

inline constexpr level_params LEVELS[MAX_LEVEL - MIN_LEVEL + 1] = {
    // parse, chain, nice, length-2 copies, shallow margin, shallow chain
    {strategy::greedy, 4, 16, true, 0, 0},     // 1: longest match only, fastest
    {strategy::greedy, 8, 32, true, 0, 0},     // 2
    {strategy::lazy, 16, 64, true, 0, 0},      // 3: one byte of look-ahead
    {strategy::optimal, 4, 32, true, 2, 2},    // 4: shortest path over each block
    {strategy::optimal, 8, 48, true, 2, 4},    // 5
    {strategy::optimal, 16, 64, true, 2, 4},   // 6
    {strategy::optimal, 24, 128, true, 2, 2},  // 7
    {strategy::optimal, 40, 128, true, 3, 3},  // 8
    {strategy::optimal, 96, 256, true, 2, 5},  // 9: the default
    // 10: the exact optimum: every search walks the whole dictionary, every length.
    {strategy::shortest, UINT16_MAX, format::MAX_COPY_LENGTH, true, 0, 0},
};

}  // namespace packed::encoder
