// The stadium names the kit writes into a game state file: ones every
// system can name a file with, so that stadiums/NAME.sdm can exist.
#pragma once

#include <string>
#include <string_view>

namespace pictures {

// What is wrong with name as a stadium name to set ("" when it is fine):
// 1 to NAME_BYTES characters from A-Z a-z 0-9 _ -.
std::string portable_name_problem(std::string_view name);

// What keeps the game from ever selecting a master file of this file name
// (the last part of its path), "" when nothing does: it must be NAME.sdm,
// NAME a portable name, the extension in any case.
std::string master_file_name_problem(std::string_view file_name);

// A name as read from a game state file, fit to print: quoted, with any
// byte outside the portable set shown as \xNN, when it is not portable.
std::string shown_name(std::string_view name);

}  // namespace pictures
