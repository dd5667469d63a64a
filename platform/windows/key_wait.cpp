#include "platform/key_wait.h"

#include <conio.h>
#include <io.h>
#include <windows.h>

void wait_for_key() {
    // A console gives single keys without echo. Anything else (a file, a
    // pipe) gives bytes: one is taken, and end of input ends the wait.
    DWORD console_mode;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &console_mode)) {
        // Keys with two codes (arrows, function keys) come as a prefix and
        // a second code: both belong to the one key.
        const int key = _getch();
        if (key == 0 || key == 0xE0) _getch();
        return;
    }
    unsigned char byte;
    (void)_read(0, &byte, 1);
}
