// Signal dispositions of the tool.
// "Ending signals" are those that end the program at a user's or the
// system's request (on Windows: Ctrl+C, Ctrl+Break, a closed console).
#pragma once

// A closed output pipe and a file size limit then show as failed writes,
// which the tool reports, instead of ending it on the spot.
void ignore_write_signals();

// From now until the next call, an ending signal first removes the file at
// this host path, then ends the program as it would have. nullptr: no file;
// nor is a path longer than DOOMED_PATH_BYTES - 1 removed, as a shortened
// one could name another file. Call with the ending signals held, so that
// the file and the name agree.
void remove_on_ending_signal(const char* path);
// Room for the kit's outputs, whose paths are the user's, not the game's.
inline constexpr unsigned DOOMED_PATH_BYTES = 4096;

// Holds back the ending signals (they wait, and arrive at the release), so
// that a file and what the signal handler knows of it change together.
void hold_ending_signals();
void release_ending_signals();
