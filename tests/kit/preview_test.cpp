// preview: the views of a picture or a master file, where they sit, and
// their packed sizes against what the stadium view file can hold; and pack's
// warning of the same.
#include <gtest/gtest.h>

#include "kit_test_support.h"
#include "pictures/master_file.h"
#include "png_fixture.h"
#include "stadium_files/geometry.h"
#include "stadium_files/view_file_layout.h"
#include "tests/support/game_fixture.h"
#include "tests/support/tool_run.h"

namespace kit_test {
namespace {

// Noise above row 312 and plain below: views 0-3 (rows 112-311) are all
// noise and pack too large; views 4-6 (rows 240-439) are mostly plain.
std::vector<uint8_t> upper_noise_panorama() {
    // The rows start at panorama row 0, not at the first row of the band, and everything after the
    // noise stays 0.
    std::vector<uint8_t> panorama(size_t{PANORAMA_WIDTH} * BAND_END_ROW, 0);
    uint32_t state = 12345;
    for (size_t i = 0; i < size_t{PANORAMA_WIDTH} * 312; ++i) {
        // The fixed seed gives the same noise on every run. Bits 23 to 30 are used because the low
        // bits of such a generator repeat after a short cycle and would pack too well.
        state = state * 1103515245u + 12345u;
        panorama[i] = uint8_t(state >> 23);
    }
    return panorama;
}

// The two commands treat the same finding differently: preview exits with 1, while pack only warns
// and exits with 0.
TEST(preview, marks_the_views_over_the_limit_and_exits_one_and_pack_warns_of_them) {
    scratch_dir dir;
    write_palette_png(dir / "noise.png", PANORAMA_WIDTH, BAND_END_ROW, upper_noise_panorama());
    run_result r = run_kit({"preview", (dir / "noise.png").string(), (dir / "out").string()});
    EXPECT_EQ(r.exit_code, 1);
    // The added newline lets the first line match too, as row_start begins with one to tie the
    // view number to the start of a line.
    const std::string lines = "\n" + r.out;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const std::string row_start = "\n   " + std::to_string(v) + " ";
        const size_t row = lines.find(row_start);
        ASSERT_NE(row, std::string::npos) << r.out;
        // Cuts out the line without its newlines: with row at 10 and the next newline at 40, it
        // takes 29 characters from 11. On a last line without a newline the length is huge and
        // substr stops at the end.
        const std::string line = lines.substr(row + 1, lines.find('\n', row + 1) - row - 1);
        const bool over = v < 4;
        EXPECT_EQ(line.find("OVER") != std::string::npos, over) << line;
        // Checked both ways, so a message about a view that fits fails the test as well.
        EXPECT_EQ(r.err.find("view " + std::to_string(v) + " packs to") != std::string::npos, over) << r.err;
    }
    // The pictures are written all the same, to see what is too detailed.
    for (const char* name : {"view-0.png", "view-6.png", "views.png", "panorama.png"})
        EXPECT_TRUE(fs::exists(dir / "out" / name)) << name;

    r = run_kit({"pack", "-q", (dir / "noise.png").string(), (dir / "N.sdm").string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (unsigned v = 0; v < VIEW_COUNT; ++v)
        EXPECT_EQ(r.err.find("warning: view " + std::to_string(v) + " packs to") != std::string::npos, v < 4)
            << r.err;
}

// Finds the frames by comparing pixels with the flat background, so it checks where they are drawn
// but not their colour.
TEST(preview, panorama_shows_each_views_rectangle_where_the_tool_cuts_it) {
    scratch_dir dir;
    // One flat colour: whatever is not that colour was drawn on it.
    write_palette_png(dir / "flat.png", PANORAMA_WIDTH, BAND_END_ROW,
                      std::vector<uint8_t>(size_t{PANORAMA_WIDTH} * BAND_END_ROW, 40));
    run_result r = run_kit({"preview", (dir / "flat.png").string(), (dir / "out").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const decoded_png map = read_png_fixture(dir / "out" / "panorama.png");
    ASSERT_EQ(map.width, PANORAMA_WIDTH);
    ASSERT_EQ(map.height, BAND_ROWS);
    // Reads 3 bytes per pixel. Row 0 of this picture is BAND_FIRST_ROW of the panorama, hence the
    // subtraction for top below.
    auto pixel = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &map.pixels[(size_t{y} * PANORAMA_WIDTH + x) * 3];
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
    };
    const std::array<uint8_t, 3> flat = pixel(PANORAMA_WIDTH / 2, BAND_ROWS / 2);
    // Index 40 has the colour (40, 215, 20). The centre must be free of drawing, or the
    // comparisons below would have the wrong background.
    EXPECT_EQ(flat, (std::array<uint8_t, 3>{40, 255 - 40, 20}));
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const uint32_t left = view_left_column[v], top = view_top_row[v] - BAND_FIRST_ROW;
        // Each view is probed 7 rows lower than the one before, from 0 extra rows for view 0 to 42
        // for view 6.
        const uint32_t middle = top + VIEW_HEIGHT / 2 + 7 * v;  // clear of the other views' frames
        EXPECT_NE(pixel(left, middle), flat) << "left edge of view " << v;
        // The last column inside the view, so a frame drawn one pixel outside the rectangle does
        // not pass.
        EXPECT_NE(pixel(left + VIEW_WIDTH - 1, middle), flat) << "right edge of view " << v;
        EXPECT_NE(pixel(left + VIEW_WIDTH / 2 + 3, top), flat) << "top edge of view " << v;
        EXPECT_NE(pixel(left + VIEW_WIDTH / 2 + 3, top + VIEW_HEIGHT - 1), flat)
            << "bottom edge of view " << v;
    }
}

#ifdef STADIUM_PREP

// Takes the tool's own output as the reference: it runs the tool on a master file, then expects
// preview to show the same pixels and packed sizes for that file.
TEST(preview, of_a_master_file_gives_the_tools_views_and_sizes) {
    scratch_dir dir;
    const std::vector<uint8_t> panorama = fixture::synthetic_panorama(480);
    const fs::path game = dir / "game";
    fs::create_directories(game / "stadiums");
    write_file(game / "game.tmp", fixture::game_state("PARK"));
    write_file(game / "stadiums" / "PARK.sdm", fixture::master_file(panorama));
    ASSERT_EQ(fixture::run_tool(game).exit_status, 0);
    const std::vector<uint8_t> view_file = read_file(game / "stadiums" / "stadium.cpd");
    view_chunk chunks[VIEW_COUNT];
    // The sizes compared below come from chunks, so the test stops here unless the trailer
    // accounts for the whole file.
    ASSERT_EQ(read_trailer(view_file.data(), view_file.size(), chunks), view_file.size());

    run_result r = run_kit({"preview", (game / "stadiums" / "PARK.sdm").string(), (dir / "out").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const decoded_png view = read_png_fixture(dir / "out" / ("view-" + std::to_string(v) + ".png"));
        EXPECT_EQ(view.pixels, fixture::expected_view(panorama, v)) << "view " << v;
        std::string size = std::to_string(chunks[v].packed_size);
        // Adds the thousands comma that preview prints: 14302 becomes 14,302. One comma is enough
        // up to 999,999.
        if (size.size() > 3) size.insert(size.size() - 3, 1, ',');
        std::string row = "   ";
        // Rebuilds the start of the table row, with the size right-aligned in 11 columns: 14,302
        // gets 5 spaces before it.
        row += std::to_string(v) + "  " + std::string(11 - size.size(), ' ') + size;
        EXPECT_NE(r.out.find(row), std::string::npos)
            << "view " << v << " packs to " << size << " in the tool\n"
            << r.out;
    }
}

#endif

}  // namespace
}  // namespace kit_test
