// Opening and deleting the game's files by their game-side names.
#pragma once

#include <cstdint>
#include <cstdio>

// Opens the file named by a backslash path (see host_path) with a stdio mode
// ("rb", "wb", "r+b"). An existing case-insensitive match is used, also for
// writing, so a file is never created beside a differently cased one. The
// open never blocks, and anything but a regular file (a directory, FIFO,
// device or socket) is refused. Returns nullptr when the file cannot be
// opened, with errno set (ENOMEM when memory ran out).
std::FILE* open_game_file(const char* dos_path, const char* mode);

// Cuts an open game file to `length` bytes, after its buffered writes.
// Returns false when it could not.
bool cut_game_file(std::FILE* file, uint32_t length);

// Pushes what was written to an open game file to the disk. Returns false
// when it could not.
bool sync_game_file(std::FILE* file);

// Deletes the file named by a backslash path. Returns false when it could not.
bool delete_game_file(const char* dos_path);
