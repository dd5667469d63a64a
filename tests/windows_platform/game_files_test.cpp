// Game names on Windows: the system finds them whatever their case, `\` is
// the separator, and only disk files are opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos_path.h"
#include "platform/game_files.h"
#include "scratch_directory.h"

namespace {

// Covers the path functions from two sides: what they return as text and what they do on disk. The
// lookup must report an entry's stored spelling, while path conversion changes separators only and
// needs no file to exist. Opening and deleting are then tried with spellings that differ from
// those on disk. The tests use relative names, so they depend on the current directory holding
// nothing left by another test.
class windows_game_files : public in_scratch_directory {};

TEST_F(windows_game_files, an_entry_is_found_whatever_its_case_and_named_as_stored) {
    std::filesystem::create_directory("Stadiums");
    write_file("Stadiums/Wood.SDM", "x");
    char match[HOST_PATH_BYTES];
    ASSERT_TRUE(resolve_entry("stadiums", "WOOD.sdm", match, sizeof match));
    EXPECT_STREQ(match, "Wood.SDM");
    // An empty directory name searches the current directory.
    ASSERT_TRUE(resolve_entry("", "STADIUMS", match, sizeof match));
    EXPECT_STREQ(match, "Stadiums");

    // Patterns and separators would let the system pick another entry.
    for (const char* name : {"*.sdm", "W??d.sdm", "..\\Stadiums", "missing.sdm", ""})
        EXPECT_FALSE(resolve_entry("stadiums", name, match, sizeof match)) << name;
    // "Wood.SDM" has 8 characters and needs 9 bytes with its terminator, so a size of 8 is one
    // short.
    EXPECT_FALSE(resolve_entry("stadiums", "wood.sdm", match, 8)) << "a match that does not fit";
}

TEST_F(windows_game_files, paths_keep_the_game_spelling_with_backslashes) {
    struct path_case {
        const char* game;
        const char* host;
    };
    // The third case starts with two backslashes, doubles the middle one and ends with one: outer
    // separators are dropped and the run becomes one.
    for (const path_case c : {path_case{"stadiums\\wood.sdm", "stadiums\\wood.sdm"},
                              {"stadiums/wood.sdm", "stadiums\\wood.sdm"},
                              {"\\\\stadiums\\\\wood.sdm\\", "stadiums\\wood.sdm"},
                              {"game.tmp", "game.tmp"}}) {
        char path[HOST_PATH_BYTES];
        ASSERT_TRUE(host_path(c.game, path, sizeof path)) << c.game;
        EXPECT_STREQ(path, c.host) << c.game;
    }
    // The path is 8 + 1 + 8 = 17 characters, so 18 bytes just hold it with its terminator and 17
    // do not.
    char small[18];
    EXPECT_TRUE(host_path("stadiums\\wood.sdm", small, sizeof small));
    EXPECT_FALSE(host_path("stadiums\\wood.sdm", small, sizeof small - 1));
}

TEST_F(windows_game_files, files_open_and_are_deleted_by_their_game_names) {
    std::filesystem::create_directory("STADIUMS");
    std::FILE* out = open_game_file("stadiums\\stadium.cpd", "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_GE(std::fputs("views", out), 0);
    std::fclose(out);

    std::FILE* in = open_game_file("Stadiums\\STADIUM.CPD", "rb");
    ASSERT_NE(in, nullptr);
    // Zero-filled, so the 5 bytes read are followed by a terminator for the string comparison.
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, in), 5u);
    EXPECT_STREQ(text, "views");
    // Closed before the deletion, since an open handle can make Windows refuse it.
    std::fclose(in);

    EXPECT_TRUE(delete_game_file("stadiums\\stadium.cpd"));
    EXPECT_FALSE(std::filesystem::exists("STADIUMS/stadium.cpd"));
    EXPECT_FALSE(delete_game_file("stadiums\\stadium.cpd"));
    EXPECT_EQ(open_game_file("stadiums\\stadium.cpd", "rb"), nullptr);
}

TEST_F(windows_game_files, directories_and_devices_are_not_game_files) {
    std::filesystem::create_directory("game.tmp");
    // Must exist, or the device name below could fail merely because its directory is missing.
    std::filesystem::create_directory("stadiums");
    for (const char* mode : {"rb", "r+b", "wb"}) {
        EXPECT_EQ(open_game_file("game.tmp", mode), nullptr) << mode;
        // A stadium named after a device: the name opens the device, not a file.
        EXPECT_EQ(open_game_file("stadiums\\nul.sdm", mode), nullptr) << mode;
        EXPECT_EQ(open_game_file("NUL", mode), nullptr) << mode;
    }
    // The failed opens, "wb" included, must leave the directory in place.
    EXPECT_TRUE(std::filesystem::is_directory("game.tmp"));
}

}  // namespace
