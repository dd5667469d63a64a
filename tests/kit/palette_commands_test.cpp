// Palettes from pictures: what pack writes beside the master file, the
// palette command, and a palette PNG given as --palette.
#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "pictures/palette.h"
#include "png_fixture.h"
#include "stadium_files/geometry.h"

namespace kit_test {
namespace {

// Runs the kit as a separate process in scratch directories and checks the palettes it takes from
// pictures: the .pal file pack leaves beside the master file, the output of the palette command,
// and a PNG or FIFO handed to --palette. Each test writes a picture with a known PLTE, runs a
// command, then compares exit code, message and files. The bytes wanted come from
// game_form_of_fixture, which redoes the six-bit shift by itself. The index pattern here is taken
// modulo SHORT_PALETTE_ENTRIES, so no pixel points past the short PLTE.
uint8_t below_short_palette(uint32_t x, uint32_t y) {
    return uint8_t((x + 3 * y) % SHORT_PALETTE_ENTRIES);
}

// The fixture's PLTE (colour i = i, 255 - i, i / 2) in the game's form:
// each value shifted right by 2, missing entries 0, 768 bytes in all.
std::vector<uint8_t> game_form_of_fixture(int entries) {
    // The zero fill is what supplies the missing entries; the loop overwrites just the first 3 *
    // entries bytes.
    std::vector<uint8_t> out(768, 0);
    // entries may be at most 256, or the writes run past the 768 bytes. Entry 5 is (5, 250, 2) in
    // the picture and becomes (1, 62, 0).
    for (int i = 0; i < entries; ++i) {
        out[3 * i] = uint8_t(i >> 2);
        out[3 * i + 1] = uint8_t((255 - i) >> 2);
        out[3 * i + 2] = uint8_t((i / 2) >> 2);
    }
    return out;
}

TEST(palette_commands, pack_writes_the_pictures_palette_shifted_and_padded_and_palette_gives_the_same) {
    scratch_dir dir;
    write_png_fixture(dir / "in.png", png_kind::palette8_short, PANORAMA_WIDTH, BAND_END_ROW,
                      below_short_palette);
    run_result r = run_kit({"pack", (dir / "in.png").string(), (dir / "WOOD.sdm").string()});
    // An ASSERT, because the reads below need files that exist only after a successful pack.
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("WOOD.pal written"), std::string::npos) << r.err;
    const std::vector<uint8_t> expected = game_form_of_fixture(SHORT_PALETTE_ENTRIES);
    EXPECT_EQ(read_file(dir / "WOOD.pal"), expected);

    // With "-" as the output the palette goes to standard output, which the shell redirects to a
    // file. Comparing that file whole also shows that no message text is mixed into the bytes.
    r = run_shell(quote(kit_program()) + " palette " + quote((dir / "in.png").string()) + " - > " +
                  quote((dir / "out.pal").string()));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_file(dir / "out.pal"), expected);

    // Any bit depth has a palette; a picture without one is named as such.
    write_png_fixture(dir / "four.png", png_kind::palette4, 16, 4, below_short_palette);
    // A 16 x 4 picture is far from panorama size, so this also shows that the palette command does
    // not apply pack's size rules.
    ASSERT_EQ(run_kit({"palette", (dir / "four.png").string(), (dir / "four.pal").string()}).exit_code, 0);
    EXPECT_EQ(read_file(dir / "four.pal"), game_form_of_fixture(16));
    write_png_fixture(dir / "rgb.png", png_kind::rgb8, 16, 4, below_short_palette);
    // Refusal must come before the output is created: exit code 1, a message naming the kind of
    // picture, and no rgb.pal.
    r = run_kit({"palette", (dir / "rgb.png").string(), (dir / "rgb.pal").string()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("RGB picture; it has no palette"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "rgb.pal"));
}

TEST(palette_commands, pack_keeps_a_palette_with_other_colours_unless_forced) {
    scratch_dir dir;
    write_png_fixture(dir / "in.png", png_kind::palette8_short, PANORAMA_WIDTH, BAND_END_ROW,
                      below_short_palette);
    // 768 bytes make a well-formed palette, so pack is stopped by the colours differing and not by
    // a file it cannot read.
    const std::vector<uint8_t> other(768, 9);
    write_file(dir / "WOOD.pal", other);
    const std::string in = (dir / "in.png").string(), master = (dir / "WOOD.sdm").string();

    // Without -f the conflict has to be found before either file is written: the old palette keeps
    // its bytes and no master file appears.
    run_result r = run_kit({"pack", in, master});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("WOOD.pal"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("-f"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir / "WOOD.pal"), other);
    EXPECT_FALSE(fs::exists(dir / "WOOD.sdm"));  // nothing written

    // With --no-palette the differing WOOD.pal is no obstacle and stays untouched. This run
    // creates WOOD.sdm, so the next one finds both files in place and needs -f for them.
    ASSERT_EQ(run_kit({"pack", "--no-palette", in, master}).exit_code, 0);
    EXPECT_EQ(read_file(dir / "WOOD.pal"), other);

    ASSERT_EQ(run_kit({"pack", "-f", in, master}).exit_code, 0);
    EXPECT_EQ(read_file(dir / "WOOD.pal"), game_form_of_fixture(SHORT_PALETTE_ENTRIES));

    // The same colours in another form are the same palette: no -f needed,
    // and the file is left as it is.
    fs::remove(dir / "WOOD.sdm");
    // The master file was removed above so that the run without -f can be stopped by the palette
    // alone.
    std::string jasc = "JASC-PAL\n0100\n256\n";
    const std::vector<uint8_t> six = game_form_of_fixture(SHORT_PALETTE_ENTRIES);
    // Each six-bit value is written as the 8-bit value it is shown as, for example 50 as 202,
    // which shifts back to 50. The text therefore differs from the raw file in every way but its
    // colours.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) jasc += std::to_string(shown_8bit(six[3 * i + c])) + (c < 2 ? " " : "\n");
    write_file(dir / "WOOD.pal", std::vector<uint8_t>(jasc.begin(), jasc.end()));
    r = run_kit({"pack", in, master});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("already the same"), std::string::npos) << r.err;
}

TEST(palette_commands, pack_refuses_a_master_file_named_as_its_own_palette) {
    // NAME.pal beside NAME.pal is the master file itself: writing the palette
    // would replace the master file just written.
    struct name_case {
        const char* master;
        bool exists;  // an earlier master file of that name, replaced with -f
    };
    // The upper-case name checks that the clash is found whatever the case of the extension.
    const name_case cases[] = {{"WOOD.pal", false}, {"WOOD.pal", true}, {"WOOD.PAL", true}};
    for (const name_case& c : cases) {
        SCOPED_TRACE(std::string(c.master) + (c.exists ? ", existing" : ""));
        // A fresh directory for each case, so that the listing below holds nothing from the case
        // before.
        scratch_dir dir;
        write_png_fixture(dir / "in.png", png_kind::palette8_short, PANORAMA_WIDTH, BAND_END_ROW,
                          below_short_palette);
        const std::vector<uint8_t> old = {1, 2, 3};
        if (c.exists) write_file(dir / c.master, old);
        // -f is given even where nothing exists yet, so the refusal cannot be the one about
        // overwriting.
        run_result r = run_kit({"pack", "-f", (dir / "in.png").string(), (dir / c.master).string()});
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("--no-palette"), std::string::npos) << r.err;
        // The master file comes first in the list because 'W' sorts before 'i' in ASCII. An extra
        // entry, such as a temporary file, would fail the comparison.
        const std::vector<std::string> before =
            c.exists ? std::vector<std::string>{c.master, "in.png"} : std::vector<std::string>{"in.png"};
        EXPECT_EQ(fixture::entry_names(dir.path()), before);
        EXPECT_EQ(read_file_or_empty(dir / c.master), c.exists ? old : std::vector<uint8_t>{});

        // Without a palette to write there is no clash and the same name is accepted. More than
        // 768 bytes in the result shows that it holds the master file and not a palette.
        r = run_kit({"pack", "-f", "--no-palette", (dir / "in.png").string(), (dir / c.master).string()});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_GT(read_file(dir / c.master).size(), 768u);
    }
}

// Grayscale samples serve as indices and carry no colours, so pack succeeds, says there is no
// palette, and creates no G.pal.
TEST(palette_commands, grayscale_picture_writes_no_palette) {
    scratch_dir dir;
    write_png_fixture(dir / "gray.png", png_kind::gray8, PANORAMA_WIDTH, BAND_END_ROW, below_short_palette);
    run_result r = run_kit({"pack", (dir / "gray.png").string(), (dir / "G.sdm").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("no palette"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "G.pal"));
}

TEST(palette_commands, a_master_file_on_standard_output_gets_no_palette_file) {
    scratch_dir dir;
    write_png_fixture(dir / "in.png", png_kind::palette8_short, PANORAMA_WIDTH, BAND_END_ROW,
                      below_short_palette);
    // Run inside the scratch directory, since a palette name made from "-" would be relative and
    // land there as "-.pal".
    run_result r = run_shell(quote(kit_program()) + " pack in.png - > M.sdm", dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "-.pal"));
    EXPECT_GT(read_file(dir / "M.sdm").size(), 100u);
}

TEST(palette_commands, a_palette_png_shows_the_colours_the_game_would_show) {
    scratch_dir dir;
    write_png_fixture(dir / "in.png", png_kind::palette8_short, PANORAMA_WIDTH, BAND_END_ROW,
                      below_short_palette);
    // --no-palette keeps M.pal from being written, so the colours unpack shows can come only from
    // the PNG given.
    ASSERT_EQ(
        run_kit({"pack", "--no-palette", (dir / "in.png").string(), (dir / "M.sdm").string()}).exit_code, 0);
    run_result r = run_kit({"unpack", "--palette", (dir / "in.png").string(), (dir / "M.sdm").string(),
                            (dir / "out.png").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const decoded_png out = read_png_fixture(dir / "out.png");
    const std::vector<uint8_t> six = game_form_of_fixture(SHORT_PALETTE_ENTRIES);
    ASSERT_EQ(out.palette.size(), 768u);
    // The picture's 8-bit colours go down to six bits and back: entry 1, (1, 254, 0), is shown as
    // (0, 255, 0). Entries past the short PLTE are black.
    for (size_t i = 0; i < 768; ++i) ASSERT_EQ(out.palette[i], shown_8bit(six[i])) << i;
}

// A FIFO given as the palette, written without end: read as far as its kind
// allows, refused, and its writer let go.
TEST(palette_commands, an_endless_fifo_as_the_palette_is_refused_after_its_bound) {
    // The first writer sends a valid JASC-PAL header and colour and then blank lines, which are
    // allowed, so size alone can stop it. The second sends "y" lines, which are not JASC-PAL text,
    // so the raw size of 768 bytes is its bound.
    const struct {
        const char* name;
        const char* writer;  // shell commands writing into the FIFO p
        const char* says;
    } cases[] = {
        {"JASC-PAL", "{ printf 'JASC-PAL\\n0100\\n1\\n1 2 3\\n'; yes ''; } > p",
         "larger than 65536 bytes; a palette is 768 bytes (256 x red, green, blue) or a JASC-PAL text file "
         "of "
         "at most 256 colours"},
        {"raw", "yes > p",
         "larger than 768 bytes; a palette is 768 bytes (256 x red, green, blue) or a JASC-PAL text file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        write_png_fixture(dir / "in.png", png_kind::palette8, PANORAMA_WIDTH, BAND_END_ROW,
                          below_short_palette);
        // Under a time limit, so that a writer the kit never reads cannot stay.
        const std::string script = std::string(c.writer) + "\n";
        write_file(dir / "writer.sh", std::vector<uint8_t>(script.begin(), script.end()));
        // The writer runs in the background because opening a FIFO for writing waits for a reader.
        // Its own errors are discarded, so that the exact comparison of r.err sees the kit's one
        // line and nothing else.
        const run_result r = run_shell("mkfifo p && (timeout 20 sh writer.sh 2>/dev/null &) && " +
                                           kit_line({"pack", "--palette", "p", "in.png", "M.sdm"}),
                                       dir.path());
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "stadium-kit: p: " + std::string(c.says) + "\n");
        EXPECT_FALSE(fs::exists(dir / "M.sdm"));
    }
}

}  // namespace
}  // namespace kit_test
