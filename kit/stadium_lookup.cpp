#include "kit/stadium_lookup.h"

#include "kit/game_directory.h"

namespace kit {

namespace fs = std::filesystem;

stadium_lookup look_up_stadium(const fs::path& game_dir) {
    stadium_lookup found;
    found.game_state = find_file(game_dir, GAME_STATE_FILE);
    if (!found.game_state) return found;
    const std::optional<std::string> name = stadium_name_in(*found.game_state);
    if (!name) return found;
    found.name = *name;
    found.name_safe = stadium_name_is_safe(found.name.c_str());
    if (!found.name_safe) return found;
    if (auto stadiums = find_entry(game_dir, STADIUMS_DIRECTORY)) {
        found.master = find_file(*stadiums, found.name + MASTER_EXTENSION);
        found.palette = find_file(*stadiums, found.name + PALETTE_EXTENSION);
    }
    return found;
}

std::string master_file_shown(const std::string& name) {
    return std::string(STADIUMS_DIRECTORY) + "/" + name + MASTER_EXTENSION;
}

}  // namespace kit
