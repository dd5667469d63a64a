/*
 * Prints through stdio; a standard output that is no terminal keeps its default buffering.
 */
#include "platform/console.h"

#include <unistd.h>
#include <cstdio>

void console_setup() {
    if (isatty(STDOUT_FILENO)) setvbuf(stdout, nullptr, _IONBF, 0);
}

void console_print(const char* text) {
    std::fputs(text, stdout);
}

void console_flush() {
    std::fflush(stdout);
}
