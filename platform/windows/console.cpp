/*
 * Writes to standard output, unbuffered on a terminal; console_setup must precede any output.
 */
#include "platform/console.h"

#include <io.h>
#include <cstdio>

void console_setup() {
    if (_isatty(_fileno(stdout))) std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void console_print(const char* text) {
    std::fputs(text, stdout);
}

void console_flush() {
    std::fflush(stdout);
}
