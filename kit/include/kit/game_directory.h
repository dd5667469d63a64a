// The files of a game directory as the kit finds them. The game's names are
// matched without regard to case, since the game came from a system that
// ignores case, and by the tool's own rule, so that the kit reads the files
// the tool reads and writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "pictures/palette.h"
#include "stadium_files/control_record.h"
#include "stadium_files/file_names.h"
#include "stadium_files/stadium_name.h"

namespace kit {

using pictures::PALETTE_EXTENSION;

// A file of a game directory as the kit names it in its messages, with the
// host's separator: "stadiums/stadium.cpd", on Windows "stadiums\stadium.cpd".
std::string game_file_shown(const std::string& file_name);

// The message for a directory without a stadium view file.
std::string no_view_file_text();

// The entry of directory that the game means by name (see resolve_entry).
std::optional<std::filesystem::path> find_entry(const std::filesystem::path& directory,
                                                const std::string& name);

// The same, when that entry is a regular file: what stands in a game file's
// place otherwise (a directory, a FIFO) counts as no file, as for the tool.
std::optional<std::filesystem::path> find_file(const std::filesystem::path& directory,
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

// The stadium name in a game state file, read as the tool reads it
// (take_stadium_name); nullopt when the file cannot be read.
std::optional<std::string> stadium_name_in(const std::filesystem::path& game_state);

}  // namespace kit
