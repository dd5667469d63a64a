// How the game's packed files are packed, the view file's views and the
// stadium master files alike: binary literals and the 4096-byte dictionary.
// The game's own choice, held apart from the library's defaults.
#pragma once

#include <cstdint>

#include "packed_stream.hpp"

inline constexpr uint16_t GAME_LITERAL_MODE = packed::LITERALS_BINARY;
inline constexpr uint16_t GAME_DICTIONARY_SIZE = 4096;
