// The stadium name the game leaves in its game state file, read the one way
// the tool and the kit both use.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t GAME_STATE_BYTES = 7446;
inline constexpr uint32_t NAME_OFFSET = 7420;
inline constexpr uint32_t NAME_BYTES = 8;

// Takes the name from a game state block of which bytes_read bytes were read:
// the 8 bytes at NAME_OFFSET up to the first NUL, then a NUL. Bytes the file
// did not reach count as NUL, so a short file gives a shorter name.
void take_stadium_name(const uint8_t* game_state, std::size_t bytes_read, char name[NAME_BYTES + 1]);

// Writes a name into the name field of a game state block (at least
// NAME_OFFSET + NAME_BYTES bytes): its first NAME_BYTES bytes, NUL-padded.
void put_stadium_name(uint8_t* game_state, const char* name);

// A name is safe to build a path from unless it could leave the stadiums
// directory or name something other than a plain file there: it contains
// '/', '\\', ':' or a control byte, or is "." or "..".
bool stadium_name_is_safe(const char* name);
