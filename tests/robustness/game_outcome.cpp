/*
 * Builds the game the fault tests run the tool in and judges what a run left there. The picture,
 * the master file made from it and the expected views are each built on first use and then shared
 * by reference, so every check compares against the same bytes. The verdict looks at the
 * directory's names first, then at the exit status, which decides what the view file and the
 * record must be.
 */
#include "game_outcome.h"

#include <algorithm>

#include "stadium_files/geometry.h"
#include "tests/support/game_fixture.h"
#include "view_file_problem.h"

namespace fixture {

namespace fs = std::filesystem;

const bytes& fault_picture() {
    static const bytes p = synthetic_panorama(BAND_END_ROW);
    return p;
}

const bytes& fault_master() {
    static const bytes m = master_file(fault_picture());
    return m;
}

const std::vector<bytes>& fault_views() {
    static const std::vector<bytes> views = [] {
        std::vector<bytes> v;
        for (uint32_t i = 0; i < VIEW_COUNT; ++i) v.push_back(expected_view(fault_picture(), i));
        return v;
    }();
    return views;
}

void make_fault_game(const fs::path& directory, const bytes& control) {
    write_file(directory / "game.tmp", game_state("wood"));
    fs::create_directory(directory / "stadiums");
    write_file(directory / "stadiums/wood.sdm", fault_master());
    write_file(directory / "control", control);
}

// An empty record becomes 0, 1 and seven zeros; {9, 8, 7, 6} becomes {0, 1, 7, 6, 0, 0, 0, 0, 0}.
// Marking a marked record changes nothing.
bytes marked_control(const bytes& control) {
    bytes marked = control;
    // A longer record keeps its length.
    if (marked.size() < 9) marked.resize(9, 0);
    marked[0] = 0;
    marked[1] = 1;
    return marked;
}

std::string outcome_problem(const std::filesystem::path& game, const tool_result& run,
                            const std::vector<bytes>& views, const bytes& control,
                            const std::vector<std::string>& others) {
    const fs::path view_file = game / "stadiums/stadium.cpd";
    const bool present = file_exists(view_file);
    std::vector<std::string> expected = others;
    // Listed only if present, so this comparison catches strays such as a leftover stadium.new;
    // whether the view file should exist depends on the exit status below.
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
