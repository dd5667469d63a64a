// The tool's command line: --help or --version alone answers and touches
// nothing; anything else is the game's and is ignored. And a run outside a
// game folder says that it found no game state file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "game_directory.h"

namespace {

namespace fs = std::filesystem;
using fixture::tool_options;

// The leading newline ends the "Please Wait..." line, which the opening text leaves open, when
// both streams share a terminal.
const std::string NO_GAME_STATE = "\nNo game state file (game.tmp) was found in this folder.\n";

// Every entry's bytes (none for a directory) and modification time.
std::map<std::string, std::pair<bytes, fs::file_time_type>> snapshot(const fs::path& directory) {
    std::map<std::string, std::pair<bytes, fs::file_time_type>> entries;
    // The iterator below doesn't yield the folder itself, so it is entered as ".". Its time also
    // gives away a file created and then removed directly inside it.
    entries["."] = {{}, fs::last_write_time(directory)};
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        entries[fs::relative(entry.path(), directory).string()] = {
            entry.is_directory() ? bytes{} : read_file(entry.path()), fs::last_write_time(entry.path())};
    return entries;
}

// Each test gets a fresh folder, but the cases looped over within one test share it.
class command_line : public testing::Test {
  protected:
    // A game folder with its view file already made, as a player has it.
    void SetUp() override {
        write_file(game_ / "game.tmp", game_state("wood"));
        fs::create_directory(game_ / "stadiums");
        write_file(game_ / "stadiums/wood.sdm", master_file(synthetic_panorama(440)));
        // Three bytes can't be a real view file, so a rewrite by the tool is sure to show.
        write_file(game_ / "stadiums/stadium.cpd", {1, 2, 3});
        write_file(game_ / "control", {3, 1, 4, 1, 5, 9, 2, 6, 5});
    }

    scratch_dir game_;
};

TEST_F(command_line, help_and_version_alone_answer_and_touch_nothing) {
    const struct {
        const char* argument;
        std::string first_line;
    } cases[] = {
        {"--version", "stadium-prep " PROJECT_VERSION "\n"},
        {"--help", "Usage: stadium-prep\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Taken anew for each case, so a difference belongs to this run alone.
        const auto before = snapshot(game_.path());
        tool_options options;
        options.arguments = {c.argument};
        const tool_result run = run_tool(game_.path(), options);
        EXPECT_EQ(run.exit_status, 0);
        // Only the start is compared, as more text may follow the first line.
        EXPECT_EQ(run.output.substr(0, c.first_line.size()), c.first_line);
        // These words belong to the opening text, so their absence shows that preparation never
        // began.
        EXPECT_EQ(run.output.find("Please Wait"), std::string::npos);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(snapshot(game_.path()), before) << "a file's bytes or time changed";
    }
}

TEST_F(command_line, any_other_command_line_is_ignored) {
    // Two known options together are not "alone", "--versions" catches matching by prefix, and the
    // last list holds one empty argument, not none.
    const std::vector<std::string> command_lines[] = {
        {"--version", "--help"}, {"--help", "x"}, {"-h"}, {"-V"}, {"--versions"}, {"/?"}, {""},
    };
    for (const auto& arguments : command_lines) {
        SCOPED_TRACE(arguments.front());
        // Without this reset, the view file from the previous pass would satisfy the final check
        // even if this run wrote nothing.
        write_file(game_ / "stadiums/stadium.cpd", {1, 2, 3});
        tool_options options;
        options.arguments = arguments;
        const tool_result run = run_tool(game_.path(), options);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, OPENING_TEXT + SEVEN_DOTS);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(split_view_file(read_file(game_ / "stadiums/stadium.cpd")).size(), VIEW_COUNT);
    }
}

// Not a command_line test, because that fixture's SetUp would supply the game.tmp that has to be
// absent here.
TEST(no_game_state, says_so_on_standard_error_and_touches_nothing) {
    scratch_dir folder;
    fs::create_directory(folder / "stadiums");
    write_file(folder / "stadiums/stadium.cpd", {1, 2, 3});
    write_file(folder / "notes.txt", {'h', 'i'});
    const auto before = snapshot(folder.path());
    const tool_result run = run_tool(folder.path());
    EXPECT_EQ(run.exit_status, 0) << "the game may run it so; nothing failed";
    // No dots follow the opening text: the run stops before the first view.
    EXPECT_EQ(run.output, OPENING_TEXT);
    EXPECT_EQ(run.errors, NO_GAME_STATE);
    EXPECT_EQ(snapshot(folder.path()), before);
}

}  // namespace
