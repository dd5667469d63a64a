// views and demo against the real tool: the views of a file that
// stadium-prep wrote are the views cut from the picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "kit_test_support.h"
#include "packed_stream.hpp"
#include "pictures/master_file.h"
#include "pictures/view_file_check.h"
#include "png_fixture.h"
#include "stadium_files/geometry.h"
#include "stadium_files/stadium_name.h"
#include "tests/support/game_fixture.h"
#include "tests/support/tool_run.h"

namespace kit_test {
namespace {

#ifdef STADIUM_PREP

// A game directory for stadium name with the panorama as its master file.
void make_game_directory(const fs::path& dir, const std::string& name, const std::vector<uint8_t>& panorama) {
    // This creates dir as well as the stadiums directory inside it, so the caller need not make
    // the game directory first.
    fs::create_directories(dir / "stadiums");
    write_file(dir / "game.tmp", fixture::game_state(name));
    write_file(dir / "control", std::vector<uint8_t>(9, 0));
    write_file(dir / "stadiums" / (name + ".sdm"), pictures::pack_master(panorama).bytes);
}

// A failed ASSERT leaves only the function it stands in, so after a failure here the calling test
// carries on and its own checks run against whatever the tool left behind.
void run_tool(const fs::path& dir) {
    const fixture::tool_result r = fixture::run_tool(dir);
    ASSERT_EQ(r.exit_status, 0) << r.output;
}

TEST(views, of_a_file_written_by_the_tool_equal_the_views_cut_from_the_picture) {
    scratch_dir dir;
    const fs::path game = dir / "game";
    // Every pixel tells where it came from, so a shifted cut shows.
    std::vector<uint8_t> panorama(size_t{PANORAMA_WIDTH} * 480);
    // The value wraps at 256: x 10, y 20 gives 70 + 260 + 6 = 336, stored as 80. Without the
    // product term the pattern would repeat 13 columns right and 7 rows up, since 13 * 7 - 7 * 13
    // is 0, and a cut shifted by that much would go unnoticed.
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < PANORAMA_WIDTH; ++x)
            panorama[size_t{y} * PANORAMA_WIDTH + x] = uint8_t(x * 7 + y * 13 + (x * y >> 5));
    make_game_directory(game, "TESTPARK", panorama);
    run_tool(game);

    run_result r = run_kit({"views", game.string(), (dir / "out").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        decoded_png view = read_png_fixture(dir / "out" / ("view-" + std::to_string(v) + ".png"));
        ASSERT_EQ(view.width, VIEW_WIDTH);
        ASSERT_EQ(view.height, VIEW_HEIGHT);
        // Colour type 3 is indexed colour in PNG, so the pixels are palette indices and can be
        // compared directly with the panorama's bytes, whatever the palette is.
        EXPECT_EQ(view.colour_type, 3);
        EXPECT_EQ(view.pixels, fixture::expected_view(panorama, v)) << "view " << v;
    }
    decoded_png sheet = read_png_fixture(dir / "out" / "views.png");
    // Both bounds are strict: a sheet of exactly four by two views, with nothing between or around
    // them, would fail.
    EXPECT_GT(sheet.width, 4 * VIEW_WIDTH);
    EXPECT_GT(sheet.height, 2 * VIEW_HEIGHT);
    EXPECT_EQ(run_kit({"check", game.string()}).exit_code, 0);
}

// Two palettes lie side by side, and only the name in game.tmp tells which one belongs to the
// stadium. Each pixel is index 1, and the palettes differ in that entry.
TEST(views, find_the_stadium_palette_through_the_game_state_file) {
    scratch_dir dir;
    const fs::path game = dir / "game";
    make_game_directory(game, "RED", std::vector<uint8_t>(size_t{PANORAMA_WIDTH} * 440, 1));
    run_tool(game);
    std::vector<uint8_t> red(768, 0), green(768, 0);
    // A palette holds 256 entries of three bytes, red, green and blue, hence 768. The components
    // run from 0 to 63, so 63 is full strength and must come out as 255 in the PNG. The comma
    // makes both assignments part of the loop body.
    for (unsigned i = 0; i < 256; ++i) red[3 * i] = 63, green[3 * i + 1] = 63;
    write_file(game / "stadiums" / "RED.pal", red);
    write_file(game / "stadiums" / "GREEN.pal", green);

    // The view file itself is passed here, not the game directory, so the kit has to find game.tmp
    // one level above the directory that holds the file.
    ASSERT_EQ(
        run_kit({"views", (game / "stadiums" / "stadium.cpd").string(), (dir / "out").string()}).exit_code,
        0);
    decoded_png view = read_png_fixture(dir / "out" / "view-0.png");
    // Entry 1 starts at byte 3, so these are its red and green components. Had the kit picked
    // GREEN.pal, they would be 0 and 255.
    EXPECT_EQ(view.palette[3], 255);  // entry 1 is red
    EXPECT_EQ(view.palette[4], 0);
}

TEST(demo, is_a_game_directory_the_tool_prepares_and_the_same_bytes_every_time) {
    scratch_dir dir;
    ASSERT_EQ(run_kit({"demo", (dir / "one").string()}).exit_code, 0);
    ASSERT_EQ(run_kit({"demo", (dir / "two").string()}).exit_code, 0);
    for (const char* file : {"game.tmp", "control", "stadiums/DEMO.sdm", "stadiums/DEMO.pal"}) {
        const std::vector<uint8_t> one = read_file(dir / "one" / file);
        // Two empty files would compare equal, so each must hold something for the comparison to
        // mean anything.
        EXPECT_FALSE(one.empty()) << file;
        EXPECT_EQ(one, read_file(dir / "two" / file)) << file;
    }
    EXPECT_EQ(read_file(dir / "one" / "game.tmp").size(), 7446u);
    EXPECT_EQ(read_file(dir / "one" / "control").size(), 9u);
    EXPECT_EQ(read_file(dir / "one" / "stadiums/DEMO.pal").size(), 768u);

    run_result r = run_kit({"unpack", (dir / "one/stadiums/DEMO.sdm").string(), (dir / "demo.png").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    decoded_png panorama = read_png_fixture(dir / "demo.png");
    EXPECT_EQ(panorama.width, PANORAMA_WIDTH);
    EXPECT_EQ(panorama.height, 480u);

    // The tool writes into the directory it prepares, so this comes after the comparison and the
    // size checks, which must see what demo itself made.
    run_tool(dir / "one");
    r = run_kit({"check", (dir / "one").string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// The tool and the kit find the game's files by one rule, so whatever
// spellings a copied game directory holds, `check GAMEDIR` reads the file
// the tool wrote, not a stale one beside it.
TEST(kit_and_tool, check_reads_the_view_file_the_tool_wrote_among_case_variants) {
    // The expected results follow one rule: the exact lower-case spelling wins if present,
    // otherwise the one that comes first in byte order. Capitals sort before small letters, so
    // STADIUM.CPD is taken before Stadium.cpd. Where no view file exists yet, the tool creates it
    // in lower case. The cases need a file system that tells upper and lower case apart.
    const struct {
        const char* what;
        std::vector<std::string> directories;  // each holds the master file
        std::vector<std::string> stale_files;  // in each directory, 10 bytes of junk
        std::string written;                   // the view file the tool writes
    } cases[] = {
        {"two spellings of the view file",
         {"stadiums"},
         {"Stadium.cpd", "STADIUM.CPD"},
         "stadiums/STADIUM.CPD"},
        {"the exact spelling among others",
         {"stadiums"},
         {"STADIUM.CPD", "stadium.cpd"},
         "stadiums/stadium.cpd"},
        {"two spellings of the directory", {"Stadiums", "STADIUMS"}, {}, "STADIUMS/stadium.cpd"},
        {"the exact directory among others", {"STADIUMS", "stadiums"}, {}, "stadiums/stadium.cpd"},
        {"both spelled twice",
         {"Stadiums", "STADIUMS"},
         {"Stadium.CPD", "STADIUM.cpd"},
         "STADIUMS/STADIUM.cpd"},
    };
    const std::vector<uint8_t> master = fixture::master_file(fixture::synthetic_panorama(440));
    const std::vector<uint8_t> stale(10, 0x77);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir game;
        write_file(game / "game.tmp", fixture::game_state("wood"));
        write_file(game / "control", std::vector<uint8_t>(9, 0));
        for (const std::string& d : c.directories) {
            fs::create_directory(game / d);
            // Every directory gets a usable master file, so the tool succeeds whichever one it
            // picks, and only the place of its output shows the choice.
            write_file(game / d / "wood.sdm", master);
            for (const std::string& f : c.stale_files) write_file(game / d / f, stale);
        }
        run_tool(game.path());
        // The stale files have 10 bytes, so a longer file at the expected path can only be the
        // tool's work. Without this, the check below could pass on a wrong assumption about where
        // the tool wrote.
        ASSERT_GT(read_file(game / c.written).size(), stale.size()) << "the tool wrote elsewhere";

        const run_result r = run_kit({"check", game.path().string()});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // After the stadium's lines, the view file the tool wrote.
        std::string line = "\n";
        // The newline in front ties the path to the start of a line, so a longer path that merely
        // ends in the same way does not match.
        line += (game / c.written).string() + ": ok, ";
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    }
}

// A game state file that ends inside the name field: the tool takes the
// bytes that are there, and so does the kit.
TEST(kit_and_tool, agree_on_the_name_in_a_short_game_state_file) {
    scratch_dir game;
    // The second argument is the length of the file. It ends three bytes into the name field, so
    // of WOODLAND only WOO remains, and the only master file below is named to match.
    write_file(game / "game.tmp", fixture::game_state("WOODLAND", NAME_OFFSET + 3));
    write_file(game / "control", std::vector<uint8_t>(9, 0));
    fs::create_directory(game / "stadiums");
    const std::vector<uint8_t> panorama = fixture::synthetic_panorama(440);
    write_file(game / "stadiums" / "WOO.sdm", fixture::master_file(panorama));
    run_tool(game.path());
    const pictures::view_file_report report =
        pictures::check_view_file(read_file(game / "stadiums" / "stadium.cpd"), true);
    // The test stops here if the file has a fault, so that view 0 is only looked at in a sound
    // report.
    ASSERT_EQ(report.fault, "");
    EXPECT_EQ(report.views[0], fixture::expected_view(panorama, 0)) << "the tool did not read WOO.sdm";

    const run_result r = run_kit({"name", game.path().string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The newline right after WOO matters: without it a longer name such as WOOD would match too.
    EXPECT_NE(r.out.find("stadium name  WOO\n"), std::string::npos) << r.out;
}

#endif  // STADIUM_PREP

// A view file of seven uniform views 0, 10, 20, ..., 60 without the tool.
std::vector<uint8_t> uniform_view_file() {
    // The file is built as seven packed streams one after another, followed by a trailer with
    // their sizes. Sizes are collected in a separate vector because each is known only once its
    // view is packed, yet all of them belong at the end.
    std::vector<uint8_t> file, trailer;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        std::vector<uint8_t> chunk =
            packed::compress_bytes(std::vector<uint8_t>(VIEW_BYTES, uint8_t(10 * v))).bytes;
        file.insert(file.end(), chunk.begin(), chunk.end());
        // Each size takes two bytes, low byte first: a stream of 300 bytes is stored as 44, 1,
        // since 1 * 256 + 44 is 300. Higher bits are dropped, so a stream has to stay below 65536
        // bytes, which a uniform view does easily.
        trailer.insert(trailer.end(), {uint8_t(chunk.size()), uint8_t(chunk.size() >> 8)});
    }
    file.insert(file.end(), trailer.begin(), trailer.end());
    return file;
}

// Nothing but the view file is in this directory. There is no game.tmp to name a stadium, so views
// must also manage without a stadium's own palette.
TEST(views, find_the_view_file_in_a_game_directory_whatever_its_case) {
    scratch_dir dir;
    fs::create_directories(dir / "GAME" / "STADIUMS");
    write_file(dir / "GAME" / "STADIUMS" / "STADIUM.CPD", uniform_view_file());
    run_result r = run_kit({"views", (dir / "GAME").string(), (dir / "out").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        decoded_png view = read_png_fixture(dir / "out" / ("view-" + std::to_string(v) + ".png"));
        // Each view has its own value, view 3 being all 30, so views written in the wrong order
        // would show.
        EXPECT_EQ(view.pixels, std::vector<uint8_t>(VIEW_BYTES, uint8_t(10 * v))) << "view " << v;
    }
}

// Opening a fifo for reading normally waits until someone opens it for writing. Both commands must
// instead treat it as if the view file were absent, and say so.
TEST(views, a_fifo_in_place_of_a_game_directorys_view_file_never_holds_the_kit) {
    // As for the tool: no writer will come, so there is no view file to read.
    scratch_dir dir;
    fs::create_directories(dir / "game" / "stadiums");
    write_file(dir / "game" / "game.tmp", fixture::game_state("DEMO"));
    ASSERT_EQ(mkfifo((dir / "game" / "stadiums" / "stadium.cpd").c_str(), 0600), 0);
    const std::string game = quote((dir / "game").string());
    for (const std::string& command :
         {"check " + game, "views " + game + " " + quote((dir / "out").string())}) {
        SCOPED_TRACE(command);
        // If the kit did block, timeout would end it after 20 seconds and exit with 124. The check
        // for 1 would then fail, and the test run would not hang.
        const run_result r = run_shell("timeout 20 " + quote(kit_program()) + " " + command);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("no stadiums/stadium.cpd in this directory"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST(views, refuse_a_damaged_file_and_write_nothing) {
    scratch_dir dir;
    std::vector<uint8_t> file = uniform_view_file();
    // All eight bits of the byte are inverted. It lies behind the two header bytes, and the sizes
    // in the trailer still fit, so the damage shows only when the stream is decoded.
    file[3] ^= 0xFF;  // inside view 0's stream
    write_file(dir / "bad.cpd", file);
    run_result r = run_kit({"views", (dir / "bad.cpd").string(), (dir / "out").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(line_count(r.err), 1u) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out" / "view-0.png"));
}

TEST(demo, refuses_a_directory_that_is_not_empty) {
    scratch_dir dir;
    // The file bears a name that demo would write itself. Its single byte must still be there
    // afterwards, which shows that the refusal comes before anything is written.
    write_file(dir / "game.tmp", {42});
    run_result r = run_kit({"demo", dir.path().string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("not empty"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir / "game.tmp"), std::vector<uint8_t>{42});
    EXPECT_FALSE(fs::exists(dir / "stadiums"));
}

TEST(demo, a_directory_that_cannot_be_made_gets_the_kits_one_line) {
    // The system's reason in lower case, as in every other message, for each
    // command that makes its output directory.
    scratch_dir dir;
    write_file(dir / "file", {42});
    // The preview commands below need a master file that exists and is sound, so that the output
    // directory is the only thing that can go wrong.
    ASSERT_EQ(run_kit({"demo", "-q", (dir / "game").string()}).exit_code, 0);
    const std::string under_a_file = (dir / "file" / "out").string();
    const std::string demo_master = (dir / "game" / "stadiums" / "DEMO.sdm").string();
    // The first two ask for a directory beneath a regular file, the third for a directory whose
    // own name is taken by one. The system may see these as different errors, but the kit must
    // give the same reason for both.
    const std::vector<std::vector<std::string>> commands = {
        {"demo", under_a_file},
        {"preview", demo_master, under_a_file},
        {"preview", demo_master, (dir / "file").string()},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        run_result r = run_kit(args);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(line_count(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("cannot create the directory: not a directory"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace kit_test
