#include "platform/game_files.h"

#include "platform/dos_path.h"

std::FILE* open_game_file(const char* dos_path, const char* mode) {
    char path[HOST_PATH_BYTES];
    if (!host_path(dos_path, path, sizeof path)) return nullptr;
    return std::fopen(path, mode);
}

bool delete_game_file(const char* dos_path) {
    char path[HOST_PATH_BYTES];
    if (!host_path(dos_path, path, sizeof path)) return false;
    return std::remove(path) == 0;
}
