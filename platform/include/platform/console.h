// Console text output.
#pragma once

// Makes standard output unbuffered when it is a terminal, so every text, each
// progress dot included, shows at once. Call once before the first print.
void console_setup();

// Prints the text as it stands; "\n" is a line break.
void console_print(const char* text);

// Pushes out anything still buffered (standard output that is not a terminal).
void console_flush();
