// Writing a file that replaces another: the steps, each with its outcome, so
// that the caller can order them to suit what may be lost. Paths are host
// paths (see host_path).
#pragma once

#include <cstddef>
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

// The file that writing `path` reaches: `path` itself, or, where it is a
// symbolic link, the name at the end of its chain of links, whether or not
// a file is there yet (a relative link is taken from its own directory).
// Copied into `target`. FILE_REFUSED for a chain that loops or a name too
// long for `target_bytes`.
file_outcome follow_links(const char* path, char* target, std::size_t target_bytes);

// Creates a new file of a name no other file has, in the directory of
// `target`, for writing; the name goes into `temporary`. It gets `mode`
// less the umask, as a file of create_output does.
file_outcome create_beside(const char* target, uint32_t mode, char* temporary, std::size_t temporary_bytes,
                           int* handle);

// Pushes the entries of the directory that holds `path` to the disk, so
// that a rename made there survives a power cut. Where the directory cannot
// be opened or synced (no read permission, a file system without it), the
// entries reach the disk as the system sees fit.
void sync_directory_of(const char* path);

// How long lock_directory waits for a lock that another holds. Any user who
// may read the directory may hold its lock, and so does a run that was
// stopped: the wait has to end.
inline constexpr unsigned DIRECTORY_LOCK_WAIT_MS = 5000;

// The wait of this build. The test build shortens it through a compile-time
// definition, so that its runs against a held lock end soon; no build takes
// it from the environment, which the game's user controls.
#ifdef STADIUM_TEST_LOCK_WAIT_MS
inline constexpr unsigned LOCK_WAIT_MS = STADIUM_TEST_LOCK_WAIT_MS;
#else
inline constexpr unsigned LOCK_WAIT_MS = DIRECTORY_LOCK_WAIT_MS;
#endif

// Holds the directory for the caller until unlock_directory: another caller
// waits here until then, for LOCK_WAIT_MS at most, and then gets FILE_BUSY.
// Where locks are not to be had, the directory is opened without one.
// Returns the handle, or -1 with the reason in *outcome; FILE_REFUSED when
// the directory may not be opened (no read permission), though its files
// may still be written.
int lock_directory(const char* path, file_outcome* outcome);

// Lets the next caller in.
void unlock_directory(int handle);
