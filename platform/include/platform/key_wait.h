// Waiting for the user to acknowledge a message.
#pragma once

// Waits for one key press without echo. On a terminal, one key ends the wait
// and the terminal's settings are restored afterwards, also when a signal ends
// the program during the wait. When standard input is not a terminal one byte
// is read; end of input (or a read error) ends the wait at once.
void wait_for_key();
