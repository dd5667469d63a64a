/*
 * Joins directory, name and extension; the precision means an eight-byte name needs no terminator.
 */
#include "stadium_files/file_names.h"

#include <cstdio>

void master_file_path(const char* name, char path[MASTER_PATH_BYTES]) {
    std::snprintf(path, MASTER_PATH_BYTES, "%s\\%.*s%s", STADIUMS_DIRECTORY, static_cast<int>(NAME_BYTES),
                  name, MASTER_EXTENSION);
}
