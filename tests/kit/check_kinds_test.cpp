// check on what it is given: a view file is checked, any other kind the kit
// knows is named with the command that reads it, and a game directory shows
// the stadium it selects.
#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "pictures/count_text.h"
#include "pictures/master_file.h"
#include "png_fixture.h"
#include "stadium_files/geometry.h"
#include "tests/support/game_fixture.h"

namespace kit_test {
namespace {

// Gives each 16-pixel column its own palette index: across 1120 pixels x / 16 runs from 0 to 69,
// so the result fits the byte it is cast to.
uint8_t stripes(uint32_t x, uint32_t) {
    return uint8_t(x / 16);
}

// One scratch directory holds a file of each kind, and a command given a kind it cannot use must
// refuse it by naming the kind. The inputs are made once and shared by all cases, which works
// because a refusing command is expected to write nothing.
TEST(check_kinds, names_the_picture_the_master_file_and_the_palette_and_what_reads_them) {
    scratch_dir dir;
    write_png_fixture(dir / "mine.png", png_kind::palette8, PANORAMA_WIDTH, 480, stripes);
    write_file(dir / "solo.sdm",
               pictures::pack_master(std::vector<uint8_t>(size_t{PANORAMA_WIDTH} * 480, 3)).bytes);
    write_file(dir / "colours.pal", std::vector<uint8_t>(768, 5));
    // The demo directory supplies the game.tmp used as the game state file below, so a failure
    // here ends the test before those cases can mislead.
    ASSERT_EQ(run_kit({"demo", "-q", (dir / "game").string()}).exit_code, 0);
    const std::string game_state = (dir / "game" / "game.tmp").string();
    // A view file cut short and one with bytes after it: damaged view files,
    // not the short master file their first view alone would pass for.
    std::vector<uint8_t> view_file;
    const std::vector<uint8_t> view = pictures::pack_master(std::vector<uint8_t>(VIEW_BYTES, 0)).bytes;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) view_file.insert(view_file.end(), view.begin(), view.end());
    // The trailer follows all the views and holds two bytes for each, in view order.
    for (unsigned v = 0; v < VIEW_COUNT; ++v) view_file.insert(view_file.end(), {uint8_t(view.size()), 0});
    // Dropping three bytes takes the last view's two-byte size and the second byte of the size
    // before it, so the packed views stay whole and only the trailer is damaged. This copy must be
    // written before the junk is appended, or the cut would only shorten the junk.
    write_file(dir / "cut.cpd", std::vector<uint8_t>(view_file.begin(), view_file.end() - 3));
    view_file.insert(view_file.end(), {'j', 'u', 'n', 'k'});
    write_file(dir / "longer.cpd", view_file);
    struct kind_case {
        std::vector<std::string> args;
        const char* says;
    };
    // The texts leave out the path, which changes with the scratch directory, and are looked up as
    // substrings. Several rows test only the start of a sentence that a check row tests whole.
    const kind_case cases[] = {
        {{"check", (dir / "mine.png").string()},
         "is a PNG picture (1120 x 480, 8-bit palette), not a stadium view file; pack and preview read it"},
        {{"check", (dir / "solo.sdm").string()},
         "is a stadium master file (one packed stream of 537,600 bytes, a 1120 x 480 panorama), not a "
         "stadium view file; unpack and preview read it"},
        {{"check", (dir / "colours.pal").string()}, "is a palette, not a stadium view file"},
        {{"check", game_state},
         "is a game state file (selecting the stadium DEMO), not a stadium view file; name shows and sets "
         "its stadium, given the game directory"},
        {{"views", game_state, (dir / "out").string()}, "is a game state file"},
        {{"unpack", game_state, (dir / "out.png").string()}, "is a game state file"},
        {{"pack", game_state, (dir / "out.sdm").string()}, "is a game state file"},
        {{"views", (dir / "solo.sdm").string(), (dir / "out").string()}, "is a stadium master file"},
        {{"unpack", (dir / "mine.png").string(), (dir / "out.png").string()}, "is a PNG picture"},
        {{"check", (dir / "cut.cpd").string()}, "but the size trailer adds up to"},
        {{"views", (dir / "longer.cpd").string(), (dir / "out").string()}, "but the size trailer adds up to"},
        {{"pack", (dir / "cut.cpd").string(), (dir / "out.sdm").string()},
         "is a damaged stadium view file (its first view unpacks, but the size trailer does not add up), not "
         "a "
         "PNG picture; check and views read it"},
        {{"pack", (dir / "solo.sdm").string(), (dir / "out.sdm").string()},
         "is a stadium master file (one packed stream of 537,600 bytes, a 1120 x 480 panorama), not a PNG "
         "picture; unpack and preview read it"},
    };
    for (const kind_case& c : cases) {
        run_result r = run_kit(c.args);
        EXPECT_EQ(r.exit_code, 1) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A second line would mean that another error was reported along with the refusal.
        EXPECT_EQ(line_count(r.err), 1u) << r.err;
    }
    // Several cases share these outputs. None may create them, so one look after the loop catches
    // a leftover from any case.
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "out.png"));
    EXPECT_FALSE(fs::exists(dir / "out.sdm"));
}

// One game directory goes through three names in turn: DEMO, DEMO padded with spaces, and one that
// climbs out of stadiums. The view file is written once and stays, so the later failures come from
// the name alone.
TEST(check_kinds, a_game_directory_shows_its_stadium_and_fails_when_the_name_selects_no_master_file) {
    scratch_dir dir;
    const fs::path game = dir / "game";
    ASSERT_EQ(run_kit({"demo", "-q", game.string()}).exit_code, 0);
    // A view file of seven blank views, as the tool writes when it finds no
    // master file.
    std::vector<uint8_t> file;
    const std::vector<uint8_t> blank = pictures::pack_master(std::vector<uint8_t>(VIEW_BYTES, 0)).bytes;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) file.insert(file.end(), blank.begin(), blank.end());
    // Each size is stored low byte first: a size of 300 would be written as 44, 1.
    for (unsigned v = 0; v < VIEW_COUNT; ++v)
        file.insert(file.end(), {uint8_t(blank.size()), uint8_t(blank.size() >> 8)});
    write_file(game / "stadiums" / "stadium.cpd", file);

    run_result r = run_kit({"check", game.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("stadium name  DEMO\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("master file   " + (game / "stadiums" / "DEMO.sdm").string()), std::string::npos);
    EXPECT_NE(r.out.find("palette       " + (game / "stadiums" / "DEMO.pal").string()), std::string::npos);
    // The size is taken from the file itself, so the expected line holds whatever length the blank
    // views pack to.
    const std::string verdict = (game / "stadiums" / "stadium.cpd").string() + ": ok, " +
                                pictures::with_commas(fs::file_size(game / "stadiums" / "stadium.cpd")) +
                                " bytes\n";
    EXPECT_NE(r.out.find(verdict), std::string::npos) << r.out;

    // The name padded with spaces: the file is sound, the stadium is not.
    write_file(game / "game.tmp", fixture::game_state("DEMO    "));
    r = run_kit({"check", game.string()});
    EXPECT_EQ(r.exit_code, 1);
    // The padded name is expected in quotes, which make its trailing spaces visible; plain DEMO
    // above is shown without them.
    EXPECT_NE(r.out.find("stadium name  \"DEMO    \""), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("no master file"), std::string::npos) << r.err;

    // A name that would lead out of stadiums finds no master file, and check
    // and name both say why.
    write_file(game / "game.tmp", fixture::game_state("../DEMO"));
    // Given only the directory, name shows the stadium and sets nothing, so both commands can run
    // on the same game state.
    for (const char* command : {"check", "name"}) {
        r = run_kit({command, game.string()});
        EXPECT_EQ(r.exit_code, 1) << command;
        EXPECT_NE(r.out.find("master file   none (the name could reach outside stadiums)\n"),
                  std::string::npos)
            << command << ": " << r.out;
        EXPECT_NE(r.err.find("stadium-prep will write seven blank views"), std::string::npos)
            << command << ": " << r.err;
    }
}

}  // namespace
}  // namespace kit_test
