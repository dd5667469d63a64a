/*
 * Moves the stadium name between its fixed field in the game state and a C string, and screens
 * names before they become part of a path.
 */
#include "stadium_files/stadium_name.h"

#include <cstring>

void take_stadium_name(const uint8_t* game_state, std::size_t bytes_read, char name[NAME_BYTES + 1]) {
    std::memset(name, 0, NAME_BYTES + 1);
    // A file that ends inside the field gives a shorter name.
    for (uint32_t i = 0; i < NAME_BYTES && NAME_OFFSET + i < bytes_read; ++i) {
        const uint8_t byte = game_state[NAME_OFFSET + i];
        if (byte == 0) break;
        name[i] = static_cast<char>(byte);
    }
}

void put_stadium_name(uint8_t* game_state, const char* name) {
    std::size_t length = 0;
    while (length < NAME_BYTES && name[length] != 0) ++length;
    // Clearing the whole field leaves no tail of a longer old name; a name of NAME_BYTES gets no
    // terminator.
    std::memset(game_state + NAME_OFFSET, 0, NAME_BYTES);
    std::memcpy(game_state + NAME_OFFSET, name, length);
}

bool stadium_name_is_safe(const char* name) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    for (const char* c = name; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7f || byte == '/' || byte == '\\' || byte == ':') return false;
    }
    return true;
}
