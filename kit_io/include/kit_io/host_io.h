// The calls of the kit's file I/O that differ between host systems: one
// mapping per system (posix/, windows/), chosen by CMake. Descriptors are
// the C runtime's; read, write and close are the same everywhere.
#pragma once

#include <cstddef>
#include <string>

namespace kit {

// Standard input and output carry bytes as they are (Windows opens them in
// text mode), and a closed pipe on standard output or a file size limit is
// a failed write, reported like any other, not the end of the program.
void prepare_standard_streams();

// An existing file opened in binary mode for reading, or for writing without
// being emptied, and not passed on to programs the kit might start. -1 with
// errno set when it cannot be opened. The open for writing never waits: a
// FIFO that no process reads gives ENXIO; the descriptor then blocks as
// usual.
int open_for_reading(const char* path);
int open_for_writing(const char* path);

// Follows `path` through its symbolic links to the name they end at, into
// `end` (`path` itself when it is no link); a relative link is taken from
// its own directory. When a name on the way is an entry of the process's
// own descriptor directory (/proc/self/fd, where /dev/stdout and /dev/fd/N
// lead), stops there with its number in *descriptor, whether or not that
// descriptor is open; otherwise *descriptor is -1. Returns false with errno
// set when the links go round (ELOOP) or one cannot be read. Where the host
// has no such links, `end` is `path`.
bool follow_links(const std::string& path, std::string& end, int* descriptor);

// 0 when the descriptor is open for writing; EBADF when it is closed,
// EACCES when it is open for reading only.
int descriptor_problem(int fd);

// Creates a new file named `pattern` with its last six characters (XXXXXX)
// made unique, opened for writing. It gets the permissions a plain create
// would give it, or, when it is to replace the file `replaced`, that file's
// owner and permissions where the host keeps them, and is never left more
// readable than that file was. -1 with errno set.
int create_temporary(std::string& pattern, const char* replaced);

// The longest file name the directory takes.
std::size_t longest_name(const char* directory);

// Gives the file `from` the name `to`, replacing any file of that name.
// Returns false with errno set.
bool replace_file(const char* from, const char* to);

bool is_terminal(int fd);

// The size of the regular file a descriptor is open on; 0 for anything else
// (a pipe, a terminal), whose size is not known beforehand.
unsigned long long regular_file_size(int fd);

// What tells two names of one file apart: its device and its number there
// (inode, or the file index).
struct file_identity {
    bool known = false;  // false when missing, or when the host cannot tell
    unsigned long long device = 0;
    unsigned long long number = 0;
    // A regular file or a FIFO: what is written there can spoil, or come
    // back as, what is read from it. A device (/dev/null, a terminal) never.
    bool holds_data = false;
};

// The file a descriptor is open on, and the file a path leads to (through
// its links).
file_identity identify_descriptor(int fd);
file_identity identify_path(const char* path);

}  // namespace kit
