// The files of a game directory as the kit finds them. The game's names are
// matched without regard to case, since the game came from a system that
// ignores case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "stadium_prep/stadium_name.h"

namespace kit {

// The game state file's layout (GAME_STATE_BYTES, NAME_OFFSET, NAME_BYTES)
// is the tool's.
inline constexpr const char* GAME_STATE_NAME = "game.tmp";
inline constexpr const char* CONTROL_NAME = "control";
inline constexpr uint32_t CONTROL_BYTES = 9;
inline constexpr const char* STADIUMS_DIRECTORY = "stadiums";
inline constexpr const char* VIEW_FILE_NAME = "stadium.cpd";
inline constexpr const char* MASTER_EXTENSION = ".sdm";
inline constexpr const char* PALETTE_EXTENSION = ".pal";

// The entry of directory whose name equals name ignoring ASCII case.
std::optional<std::filesystem::path> find_entry(const std::filesystem::path& directory,
                                                const std::string& name);

// A stadium view file given directly, or a game directory holding
// stadiums/stadium.cpd. Returns nullopt when a directory holds none.
std::optional<std::filesystem::path> resolve_view_file(const std::filesystem::path& given);

// The palette stored beside a master file: same base name, ".pal".
std::optional<std::filesystem::path> palette_beside_master(const std::filesystem::path& master);

// The palette of the stadium a view file was made from: the one named by
// the game state file of the game directory, else the only palette in the
// view file's directory.
std::optional<std::filesystem::path> palette_beside_view_file(const std::filesystem::path& view_file);

// The stadium name in a game state file's bytes ("" when too short).
std::string stadium_name(const std::string& game_state);

}  // namespace kit
