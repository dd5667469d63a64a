#include "platform/video_mode.h"

#include <windows.h>

#include <cstdio>

void set_video_mode(uint8_t mode) {
    if (mode != VIDEO_MODE_TEXT_80X25) return;
    // Only a console has a screen to clear; redirected output stays as the
    // tool's texts alone.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &screen)) return;
    std::fflush(stdout);
    const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
    const COORD home = {0, 0};
    DWORD written;
    FillConsoleOutputCharacterA(out, ' ', cells, home, &written);
    FillConsoleOutputAttribute(out, screen.wAttributes, cells, home, &written);
    SetConsoleCursorPosition(out, home);
}
