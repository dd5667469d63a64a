#include "platform/game_files.h"

#include <sys/stat.h>

#include "platform/dos_path.h"

std::FILE* open_game_file(const char* dos_path, const char* mode) {
    char path[HOST_PATH_BYTES];
    if (!host_path(dos_path, path, sizeof path)) return nullptr;
    std::FILE* file = std::fopen(path, mode);
    // A directory opens for reading here, but it is none of the game's files:
    // a "game.tmp" directory must not pass for an empty game state.
    struct stat status;
    if (file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool delete_game_file(const char* dos_path) {
    char path[HOST_PATH_BYTES];
    if (!host_path(dos_path, path, sizeof path)) return false;
    return std::remove(path) == 0;
}
