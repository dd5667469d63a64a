// What the game finds after a run of the tool: the checks the fault tests
// share.
#pragma once

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/tool_run.h"

namespace fixture {

// The game the fault tests run the tool in: the synthetic panorama, its
// master file and the views the tool must write for it.
const bytes& fault_picture();
const bytes& fault_master();
const std::vector<bytes>& fault_views();

// Makes that game in `directory`: game.tmp choosing "wood", stadiums/wood.sdm
// and the control record.
void make_fault_game(const std::filesystem::path& directory, const bytes& control);

// The names in the game directory's "stadiums", sorted.
inline std::vector<std::string> stadium_entries(const std::filesystem::path& game) {
    return entry_names(game / "stadiums");
}

// The control record as the failure report leaves it: bytes 0 and 1 set to
// 0 and 1, the rest kept, a short record completed with zeros (a longer one
// keeps its length).
bytes marked_control(const bytes& control);

// Checks that a run left the game a sound file or the failure outcome, and
// nothing in "stadiums" but the game's own files (`others`, besides the view
// file). Success: exit 0, a view file holding `views`, the record as it was
// (`control`). Failure: exit 1, no view file, the record marked. Returns what
// is wrong, or an empty string.
std::string outcome_problem(const std::filesystem::path& game, const tool_result& run,
                            const std::vector<bytes>& views, const bytes& control,
                            const std::vector<std::string>& others);

}  // namespace fixture
