// Writing a file that replaces another: the steps, each with its outcome, so
// that the caller can order them to suit what may be lost. Paths are host
// paths (see host_path).
#pragma once

#include <cstdint>

#include "platform/file_outcome.h"

// Whether an existing regular file may be written: it is opened for writing
// without being truncated, then closed again, so nothing changes. Gives its
// permission bits in *mode. FILE_ABSENT when there is no such file.
file_outcome check_writable(const char* path, uint32_t* mode);

// Creates the file, or empties one that is there, for writing; never
// follows a link and never blocks. A new file gets `mode` (less the umask).
file_outcome create_output(const char* path, uint32_t mode, int* handle);

// Opens an existing regular file for writing and empties it, as a plain
// "wb" open does; never follows a link, never creates a file and never
// blocks. For writing in place where the directory refuses a new file.
file_outcome open_in_place(const char* path, int* handle);

// Writes all the bytes, or says why not.
file_outcome write_output(int handle, const uint8_t* bytes, uint32_t count);

// Pushes the written bytes to the disk and closes the file; FILE_DONE only
// when both worked.
file_outcome finish_output(int handle);

// Gives the file `from` the name `to`, replacing what was there.
file_outcome rename_file(const char* from, const char* to);

// Removes a file (never a directory).
file_outcome remove_file(const char* path);

// How long lock_directory waits for a lock that another holds. Any user who
// may read the directory may hold its lock, and so does a run that was
// stopped: the wait has to end.
inline constexpr unsigned DIRECTORY_LOCK_WAIT_SECONDS = 5;

// Holds the directory for the caller until unlock_directory: another caller
// waits here until then, for DIRECTORY_LOCK_WAIT_SECONDS at most, and then
// gets FILE_BUSY. Where locks are not to be had, the directory is opened
// without one. Returns the handle, or -1 with the reason in *outcome.
int lock_directory(const char* path, file_outcome* outcome);

// Pushes the directory's entries to the disk (a rename made under the lock
// then survives a power cut), and lets the next caller in.
void unlock_directory(int handle);
