#include "platform/video_mode.h"

#include <unistd.h>
#include <cstdio>

void set_video_mode(uint8_t mode) {
    if (mode != VIDEO_MODE_TEXT_80X25 || !isatty(STDOUT_FILENO)) return;
    // Erase the whole display, then put the cursor at row 1, column 1.
    std::fputs("\x1b[2J\x1b[H", stdout);
    std::fflush(stdout);
}
