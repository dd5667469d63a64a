// Which stadium a game directory selects and which of its files are there,
// found as the tool finds them (whatever their case).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kit {

struct stadium_lookup {
    std::optional<std::filesystem::path> game_state;  // game.tmp as found
    std::string name;                                 // as the tool reads it
    bool name_safe = false;                           // the tool builds a path from it
    std::optional<std::filesystem::path> master;      // stadiums/NAME.sdm as found
    std::optional<std::filesystem::path> palette;     // stadiums/NAME.pal as found
};

stadium_lookup look_up_stadium(const std::filesystem::path& game_dir);

// The master file's path as the game spells it, for messages: stadiums/NAME.sdm.
std::string master_file_shown(const std::string& name);

// Prints what was found on standard output, a line each for the stadium
// name, the master file and the palette, as check and name show it.
void print_stadium_lookup(const stadium_lookup& found);

// What the game gets without a master file: "no master file
// stadiums/NAME.sdm; stadium-prep will write seven blank views".
std::string no_master_file_text(const stadium_lookup& found);

}  // namespace kit
