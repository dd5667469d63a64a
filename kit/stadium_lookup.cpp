#include "kit/stadium_lookup.h"

#include <system_error>

#include "kit/file_io.h"
#include "kit/game_directory.h"

namespace kit {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> regular_entry(const fs::path& directory, const std::string& name) {
    auto found = find_entry(directory, name);
    std::error_code ec;
    if (found && fs::is_regular_file(*found, ec)) return found;
    return std::nullopt;
}

}  // namespace

stadium_lookup look_up_stadium(const fs::path& game_dir) {
    stadium_lookup found;
    found.game_state = regular_entry(game_dir, GAME_STATE_FILE);
    if (!found.game_state) return found;
    const std::optional<std::string> name = stadium_name_in(*found.game_state);
    if (!name) return found;
    found.name = *name;
    found.name_safe = stadium_name_is_safe(found.name.c_str());
    if (!found.name_safe) return found;
    if (auto stadiums = find_entry(game_dir, STADIUMS_DIRECTORY)) {
        found.master = regular_entry(*stadiums, found.name + MASTER_EXTENSION);
        found.palette = regular_entry(*stadiums, found.name + PALETTE_EXTENSION);
    }
    return found;
}

std::string master_file_shown(const std::string& name) {
    return std::string(STADIUMS_DIRECTORY) + "/" + name + MASTER_EXTENSION;
}

}  // namespace kit
