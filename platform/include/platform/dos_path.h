// Game-directory paths as the game spells them, mapped onto the host.
#pragma once

#include <cstddef>

// Longest host path the tool builds, terminator included.
inline constexpr std::size_t HOST_PATH_BYTES = 256;

// The entry of directory ("" is the current one) that the game means by name:
// the entry spelled exactly so when there is one, otherwise the first entry in
// byte order that matches ignoring ASCII case. Copies its name into match.
// Returns false when there is none, or it does not fit in match_size bytes.
// The one lookup of game names, so that every reader finds the file the tool
// wrote.
bool resolve_entry(const char* directory, const char* name, char* match, std::size_t match_size);

// Turns a relative path with backslash separators ("stadiums\wood.sdm") into
// a host path. The game's files come from a case-insensitive disk, so each
// component that does not exist as written is looked up case-insensitively
// (ASCII) in its directory and the entry found is used ("STADIUMS/WOOD.SDM").
// A component with no match keeps its spelling, so a file to be created gets
// the name as the game spells it, in the directory as found. When several
// entries match, the first in byte order is taken, so the choice is stable.
// Returns false when the result would not fit in host_path_size bytes.
bool host_path(const char* dos_path, char* host_path, std::size_t host_path_size);
