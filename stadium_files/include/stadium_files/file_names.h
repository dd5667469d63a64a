// The game's file names as the game spells them: backslash paths relative to
// the game directory, which the platform layer maps onto the host.
#pragma once

#include <cstddef>
#include <string_view>

#include "stadium_files/stadium_name.h"

inline constexpr char GAME_STATE_FILE[] = "game.tmp";
inline constexpr char CONTROL_FILE[] = "control";
inline constexpr char STADIUMS_DIRECTORY[] = "stadiums";
inline constexpr char VIEW_FILE[] = "stadium.cpd";
inline constexpr char MASTER_EXTENSION[] = ".sdm";

// The stadium view file from the game directory.
inline constexpr char VIEW_FILE_PATH[] = "stadiums\\stadium.cpd";

// Room for "stadiums\NAME.sdm" with the longest name and the terminator.
inline constexpr std::size_t MASTER_PATH_BYTES =
    sizeof STADIUMS_DIRECTORY + NAME_BYTES + sizeof MASTER_EXTENSION;

// Writes the master file path of a stadium, "stadiums\<name>.sdm", using at
// most NAME_BYTES bytes of the name.
void master_file_path(const char* name, char path[MASTER_PATH_BYTES]);

static_assert(
    [] {
        const std::string_view path = VIEW_FILE_PATH, directory = STADIUMS_DIRECTORY, file = VIEW_FILE;
        return path.size() == directory.size() + 1 + file.size() && path.starts_with(directory) &&
               path[directory.size()] == '\\' && path.ends_with(file);
    }(),
    "the view file path is the view file in the stadiums directory");
