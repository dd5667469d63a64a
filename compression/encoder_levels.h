// What each compression level asks of the match finder and the parse.
#pragma once

#include "compression/encoder_state.h"
#include "internal_namespace.h"

namespace packed_internal::encoder {

inline constexpr level_params LEVELS[MAX_LEVEL - MIN_LEVEL + 1] = {
    // parse, chain, nice, length-2 copies, shallow margin, shallow chain, cover length, cover margin
    {strategy::greedy, 4, 16, true, 0, 0, 0, 0},      // 1: longest match only, fastest
    {strategy::greedy, 16, 64, true, 0, 0, 0, 0},     // 2
    {strategy::greedy, 32, 128, true, 0, 0, 0, 0},    // 3
    {strategy::optimal, 16, 64, true, 3, 4, 4, 4},    // 4: shortest path over each block
    {strategy::optimal, 32, 128, true, 3, 4, 4, 4},   // 5
    {strategy::optimal, 64, 256, true, 2, 5, 4, 4},   // 6
    {strategy::optimal, 48, 256, true, 2, 5, 8, 3},   // 7
    {strategy::optimal, 64, 256, true, 2, 5, 12, 2},  // 8
    {strategy::optimal, 112, 192, true, 2, 5, 0, 0},  // 9: the default
    // 10: the exact optimum: every search walks the whole dictionary, every length.
    {strategy::shortest, UINT16_MAX, format::MAX_COPY_LENGTH, true, 0, 0, 0, 0},
};

}  // namespace packed_internal::encoder
