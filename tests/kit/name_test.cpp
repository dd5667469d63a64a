// The stadium name in game.tmp: shown with the files it selects, set in
// place, and the demo made for any name and picture.
#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "pictures/palette.h"
#include "png_fixture.h"
#include "stadium_files/geometry.h"
#include "tests/support/game_fixture.h"
#include "tests/support/tool_run.h"

namespace kit_test {
namespace {

// Runs the built kit's name and demo commands on scratch game directories, then checks exit codes,
// messages and the bytes left in game.tmp. Tests that set a name start from a fixture state and
// compare whole files, so a stray write outside the name field fails too. The expected state comes
// from with_name, which changes a copy of the bytes it is given. The last test is built only with
// STADIUM_PREP and follows one picture from the demo through the tool to the exported views.
std::vector<uint8_t> with_name(std::vector<uint8_t> state, const std::string& name) {
    // The whole field is cleared first, so a short name keeps no tail of a longer one: X over DEMO
    // gives X and zeros, not XEMO. The copy is not bounded, so name must fit in NAME_BYTES.
    std::fill_n(state.begin() + NAME_OFFSET, NAME_BYTES, 0);
    std::copy(name.begin(), name.end(), state.begin() + NAME_OFFSET);
    return state;
}

TEST(name, set_in_place_touches_only_the_name_field) {
    scratch_dir dir;
    const fs::path game = dir / "game";
    fs::create_directories(game);
    const std::vector<uint8_t> original = fixture::game_state("DEMO");
    write_file(game / "game.tmp", original);
    // Each round overwrites the name of the round before, so a_b-9 must also clear the last three
    // bytes of ABCDEFGH, which fills the field.
    for (const std::string name : {"WOOD", "ABCDEFGH", "a_b-9", "X"}) {
        run_result r = run_kit({"name", game.string(), name});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(read_file(game / "game.tmp"), with_name(original, name)) << name;
        // The exit code is left unchecked: this directory has no master file, and showing a name
        // then fails although the name is printed.
        r = run_kit({"name", game.string()});
        EXPECT_NE(r.out.find("stadium name  " + name + "\n"), std::string::npos) << r.out;
    }
    ASSERT_EQ(run_kit({"name", "-q", game.string(), "DEMO"}).exit_code, 0);
    EXPECT_EQ(read_file(game / "game.tmp"), original);
}

TEST(name, refuses_a_name_not_every_system_can_name_a_file_with) {
    scratch_dir dir;
    fs::create_directories(dir / "game");
    const std::vector<uint8_t> original = fixture::game_state("DEMO");
    write_file(dir / "game" / "game.tmp", original);
    // Only NINECHARS is too long for the eight-byte field; the accented name is five bytes, so its
    // length is not what rules it out.
    for (const std::string name :
         {"", "NINECHARS", "WOOD PK", "WOOD\t", "../x", "a/b", "a\\b", "WOOD.", "C:", "\xc3\x89T\xc3\x89",
          // Devices on DOS and Windows: stadiums\CON.sdm opens the console.
          "CON", "nul", "Aux", "PRN", "COM1", "lpt9", "COM0"}) {
        run_result r = run_kit({"name", (dir / "game").string(), name});
        EXPECT_EQ(r.exit_code, 1) << "[" << name << "]";
        EXPECT_EQ(line_count(r.err), 1u) << r.err;
        EXPECT_EQ(read_file(dir / "game" / "game.tmp"), original) << "[" << name << "]";
    }
}

TEST(name, takes_names_that_only_start_like_a_device) {
    scratch_dir dir;
    fs::create_directories(dir / "game");
    write_file(dir / "game" / "game.tmp", fixture::game_state("DEMO"));
    // A device name counts only as a whole: COM lacks the digit and COM10 has one too many.
    for (const std::string name : {"CONS", "NULL", "COM", "COM10", "LPT", "AUX_1", "PRN-2"}) {
        run_result r = run_kit({"name", (dir / "game").string(), name});
        EXPECT_EQ(r.exit_code, 0) << "[" << name << "] " << r.err;
    }
}

TEST(name, shows_the_files_as_the_tool_finds_them_and_fails_without_a_master_file) {
    scratch_dir dir;
    const fs::path game = dir / "game";
    fs::create_directories(game / "STADIUMS");
    // The case differs throughout, wood against Wood.SDM for one, so an exact match would find
    // nothing on a case-sensitive file system.
    write_file(game / "GAME.TMP", fixture::game_state("wood"));
    write_file(game / "STADIUMS" / "Wood.SDM", {1, 2, 3});
    run_result r = run_kit({"name", game.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("master file   " + (game / "STADIUMS" / "Wood.SDM").string()), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("palette       none"), std::string::npos) << r.out;

    // A name padded with spaces selects no file; it is shown as it stands.
    write_file(game / "GAME.TMP", fixture::game_state("wood    "));
    r = run_kit({"name", game.string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("stadium name  \"wood    \""), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("no master file"), std::string::npos) << r.err;
}

#ifdef STADIUM_PREP

TEST(name, demo_of_a_modders_picture_and_name_is_what_the_tool_shows) {
    scratch_dir dir;
    const std::vector<uint8_t> panorama = fixture::synthetic_panorama(BAND_END_ROW);
    write_palette_png(dir / "mine.png", PANORAMA_WIDTH, BAND_END_ROW, panorama);
    const fs::path game = dir / "game";
    run_result r =
        run_kit({"demo", "--picture", (dir / "mine.png").string(), "--name", "MINE", game.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(game / "game.tmp"), with_name(std::vector<uint8_t>(GAME_STATE_BYTES, 0), "MINE"));
    ASSERT_TRUE(fs::exists(game / "stadiums" / "MINE.pal"));

    // The tool has to run before views, since a fresh demo has no view file to export.
    const fixture::tool_result tool = fixture::run_tool(game);
    ASSERT_EQ(tool.exit_status, 0) << tool.output;
    ASSERT_EQ(run_kit({"views", game.string(), (dir / "views").string()}).exit_code, 0);
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const decoded_png view = read_png_fixture(dir / "views" / ("view-" + std::to_string(v) + ".png"));
        EXPECT_EQ(view.pixels, fixture::expected_view(panorama, v)) << "view " << v;
        // Colour i of the fixture, through the game's 6-bit form.
        EXPECT_EQ(view.palette[3 * 200 + 1], shown_8bit((255 - 200) >> 2));
    }

    // A bad name exits with 2 here, not the 1 that name gives, and must be caught before the
    // directory is created.
    r = run_kit({"demo", "--name", "TOO LONG NAME", (dir / "other").string()});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_FALSE(fs::exists(dir / "other"));
}

#endif

}  // namespace
}  // namespace kit_test
