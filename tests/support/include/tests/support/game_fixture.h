// The files of a game directory, made up for the tests: the game state, a
// synthetic panorama and its master file, the views it must give, and the
// texts the tool prints.
#pragma once

#include <cstdint>
#include <string>

#include "stadium_files/stadium_name.h"
#include "tests/support/files.h"

namespace fixture {

// A game state file of GAME_STATE_BYTES (or `length`) with the name in its
// NAME_BYTES at NAME_OFFSET (a shorter name ends with NUL); the other bytes
// are filler that is not NUL.
bytes game_state(const std::string& name_field, std::size_t length = GAME_STATE_BYTES);

// A panorama of the given number of rows, PANORAMA_WIDTH bytes a row: blocks
// with sparse dots, so that every view differs and packs to a few kilobytes.
bytes synthetic_panorama(uint32_t rows);

// View v of a panorama, cut by the game files' view table straight from the
// picture, not through the tool's band loader; rows the picture does not have
// are zero.
bytes expected_view(const bytes& panorama, uint32_t v);

// The panorama packed as a stadium master file by our encoder; fails the
// test when it cannot be packed.
bytes master_file(const bytes& panorama);

inline const std::string OPENING_TEXT = "\n\nCreating Temporary Stadium File\nPlease Wait...";
inline const std::string SEVEN_DOTS = ".......";
inline const std::string DISK_SPACE_REPORT =
    "\nERROR!!!\n\nNot enough hard disk space for temporary stadium files.\nApproximately, 250K is needed.";
// In place of the disk-space lines when another run holds the stadiums directory.
inline const std::string DIRECTORY_HELD_REPORT =
    "\nERROR!!!\n\nAnother preparation holds the stadiums directory.";

}  // namespace fixture
