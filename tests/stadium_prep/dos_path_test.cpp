// Game paths: backslashes become directory separators and each component the
// disk does not hold as written is found whatever its case.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "game_directory.h"
#include "platform/dos_path.h"
#include "platform/game_files.h"

namespace {

// Runs the lookups from inside a scratch game directory.
class dos_path_test : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(game_.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

    static std::string mapped(const char* dos) {
        char path[HOST_PATH_BYTES];
        EXPECT_TRUE(host_path(dos, path, sizeof path)) << dos;
        return path;
    }

    scratch_dir game_;
    std::filesystem::path previous_;
};

TEST_F(dos_path_test, maps_components_onto_what_the_disk_holds) {
    std::filesystem::create_directory("STADIUMS");
    write_file("STADIUMS/WOOD.SDM", {1});
    write_file("STADIUMS/Stadium.Cpd", {2});
    write_file("game.tmp", {3});
    const struct {
        const char* dos;
        const char* host;
    } cases[] = {
        {"game.tmp", "game.tmp"},
        {"GAME.TMP", "game.tmp"},
        {"stadiums\\wood.sdm", "STADIUMS/WOOD.SDM"},
        {"stadiums\\stadium.cpd", "STADIUMS/Stadium.Cpd"},
        // No match: the name as spelled, in the directory as found.
        {"stadiums\\new.sdm", "STADIUMS/new.sdm"},
        {"missing\\wood.sdm", "missing/wood.sdm"},
        // Separators never make the path absolute, and repeats collapse.
        {"\\stadiums\\\\wood.sdm", "STADIUMS/WOOD.SDM"},
        {"stadiums\\.sdm", "STADIUMS/.sdm"},
    };
    for (const auto& c : cases) EXPECT_EQ(mapped(c.dos), c.host) << c.dos;
}

TEST_F(dos_path_test, exact_spelling_wins_and_several_matches_choose_stably) {
    write_file("control", {1});
    write_file("CONTROL", {2});
    write_file("Control", {3});
    EXPECT_EQ(mapped("control"), "control");
    EXPECT_EQ(mapped("CONTROL"), "CONTROL");
    EXPECT_EQ(mapped("cOnTrOl"), "CONTROL");  // first in byte order
}

TEST_F(dos_path_test, refuses_a_path_too_long_for_the_buffer) {
    char path[8];
    EXPECT_FALSE(host_path("stadiums\\wood.sdm", path, sizeof path));
    EXPECT_EQ(open_game_file(std::string(300, 'a').c_str(), "rb"), nullptr);
}

TEST_F(dos_path_test, writing_and_deleting_use_the_existing_match) {
    std::filesystem::create_directory("STADIUMS");
    write_file("STADIUMS/STADIUM.CPD", {9, 9});
    std::FILE* file = open_game_file("stadiums\\stadium.cpd", "wb");
    ASSERT_NE(file, nullptr);
    std::fputc(5, file);
    std::fclose(file);
    EXPECT_EQ(entry_names("STADIUMS"), std::vector<std::string>{"STADIUM.CPD"});
    EXPECT_EQ(read_file("STADIUMS/STADIUM.CPD"), bytes{5});
    EXPECT_TRUE(delete_game_file("stadiums\\stadium.cpd"));
    EXPECT_TRUE(entry_names("STADIUMS").empty());
    EXPECT_FALSE(delete_game_file("stadiums\\stadium.cpd"));
}

}  // namespace
