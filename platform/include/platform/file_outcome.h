// What became of an operation on a file, sorted by what the tool does next.
#pragma once

#include <cstdint>

enum file_outcome : uint8_t {
    FILE_DONE,
    // There is no such file (or no such directory on the way to it).
    FILE_ABSENT,
    // Not allowed: no permission, a read-only file system, or the name is
    // taken by something that is not a regular file.
    FILE_REFUSED,
    // Out of disk space, quota or file handles, or a write that did not
    // reach the disk (a file size limit, an I/O error).
    FILE_NO_ROOM,
    // The system ran out of memory.
    FILE_NO_MEMORY,
    // Held by another for longer than the wait allows (a directory's lock).
    FILE_BUSY,
};
