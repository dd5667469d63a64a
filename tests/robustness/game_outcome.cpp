#include "game_outcome.h"

#include <algorithm>

#include "stadium_files/geometry.h"
#include "view_file_problem.h"

namespace fixture {

namespace fs = std::filesystem;

std::vector<std::string> stadium_entries(const scratch_dir& game) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(game / "stadiums", ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bytes marked_control(const bytes& control) {
    bytes marked = control;
    marked.resize(9, 0);
    marked[0] = 0;
    marked[1] = 1;
    return marked;
}

std::string outcome_problem(const scratch_dir& game, const tool_result& run, const std::vector<bytes>& views,
                            const bytes& control, const std::vector<std::string>& others) {
    const fs::path view_file = game / "stadiums/stadium.cpd";
    const bool present = file_exists(view_file);
    std::vector<std::string> expected = others;
    if (present) expected.push_back("stadium.cpd");
    std::sort(expected.begin(), expected.end());
    if (stadium_entries(game) != expected) return "stadiums holds files that are not the game's";
    if (run.signal != 0) return "ended by signal " + std::to_string(run.signal);
    if (run.exit_status == 0) {
        if (!present) return "exit 0 without a view file";
        if (std::string problem = view_file_problem(read_file(view_file), views); !problem.empty())
            return "exit 0 with a broken view file: " + problem;
        if (read_file_or_empty(game / "control") != control) return "exit 0 with the record changed";
        return "";
    }
    if (run.exit_status != 1) return "exit status " + std::to_string(run.exit_status);
    if (present) return "the failure report left a view file";
    if (read_file_or_empty(game / "control") != marked_control(control)) return "the record is not marked";
    return "";
}

}  // namespace fixture
