// The colours a stadium is shown with, kept in the palette output (the
// game's 6-bit form) and the colours output (what the page paints with).
#pragma once

#include <cstdint>
#include <span>

// A palette in the game's 6-bit form: shown as the game shows it.
void keep_game_palette(std::span<const uint8_t> six_bit);

// No palette: shown in grayscale, none offered.
void keep_grayscale();
