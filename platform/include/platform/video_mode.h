// The display mode service of the game's original machine, mapped onto a
// text terminal.
#pragma once

#include <cstdint>

inline constexpr uint8_t VIDEO_MODE_TEXT_80X25 = 0x03;

// Switching to the 80x25 text mode clears the screen and homes the cursor.
// On a terminal that is done with the standard control sequence; when
// standard output is not a terminal nothing is written, so redirected output
// holds only the tool's texts. Other modes have no terminal equivalent and do
// nothing.
void set_video_mode(uint8_t mode);
