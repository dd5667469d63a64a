// The files of a game directory, made up for the tests: the game state, a
// synthetic panorama and its master file, the views cut independently of the
// tool, and the texts the tool prints.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/files.h"

namespace fixture {

// A game state file of 7,446 bytes (or `length`) with the 8 name bytes at
// offset 7420 (a shorter name ends with NUL); the other bytes are filler that
// is not NUL.
bytes game_state(const std::string& name_field, std::size_t length = 7446);

// A panorama of the given number of rows, PANORAMA_WIDTH bytes a row: blocks
// with sparse dots, so that every view differs and packs to a few kilobytes.
bytes synthetic_panorama(uint32_t rows);

// View v of a panorama, cut here independently of the tool; rows the picture
// does not have are zero.
bytes expected_view(const bytes& panorama, uint32_t v);

// The panorama packed as a stadium master file by our encoder; fails the
// test when it cannot be packed.
bytes master_file(const bytes& panorama);

inline const std::string OPENING_TEXT = "\n\nCreating Temporary Stadium File\nPlease Wait...";
inline const std::string SEVEN_DOTS = ".......";
inline const std::string DISK_SPACE_REPORT =
    "\nERROR!!!\n\nNot enough hard disk space for temporary stadium files.\nApproximately, 250K is needed.";

}  // namespace fixture
