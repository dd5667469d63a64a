// The game's control record, the file through which the tool tells the game
// that the stadium could not be prepared.
#pragma once

#include <cstdint>

inline constexpr uint32_t CONTROL_BYTES = 9;

// The record's bytes after a failed preparation: byte 0 becomes 0, byte 1
// becomes 1, the rest is the game's and stays as it was.
void mark_preparation_failed(uint8_t record[CONTROL_BYTES]);
