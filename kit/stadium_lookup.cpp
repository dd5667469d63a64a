/*
 * Follows the stadium name from the game state file to the master file and palette it selects, and
 * words the result for printing. The search stops at the first thing it cannot find, leaving the
 * later fields empty, so callers can tell from the result how far it came.
 */
#include "kit/stadium_lookup.h"

#include <cstdio>

#include "kit/game_directory.h"
#include "pictures/portable_name.h"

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
    // An unsafe name is kept for display but is not joined to a path, since it could lead outside
    // the stadiums directory.
    if (!found.name_safe) return found;
    if (auto stadiums = find_entry(game_dir, STADIUMS_DIRECTORY)) {
        // The two are looked up independently; either can be absent.
        found.master = find_file(*stadiums, found.name + MASTER_EXTENSION);
        found.palette = find_file(*stadiums, found.name + PALETTE_EXTENSION);
    }
    return found;
}

std::string master_file_shown(const std::string& name) {
    return game_file_shown(name + MASTER_EXTENSION);
}

void print_stadium_lookup(const stadium_lookup& found) {
    std::printf("stadium name  %s\n", pictures::shown_name(found.name).c_str());
    std::printf("master file   %s\n", found.master      ? found.master->string().c_str()
                                      : found.name_safe ? "none"
                                                        : "none (the name could reach outside stadiums)");
    std::printf("palette       %s\n", found.palette ? found.palette->string().c_str() : "none");
}

std::string no_master_file_text(const stadium_lookup& found) {
    return "no master file " + master_file_shown(pictures::shown_name(found.name)) +
           "; stadium-prep will write seven blank views";
}

}  // namespace kit
