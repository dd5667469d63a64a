// Views come out of the band at their table positions, reaching its last
// column and last row without reading past them, and each is the window of
// the panorama that the game expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "stadium_files/view_cutter.h"
#include "stadium_prep/panorama_band.h"

namespace {

uint8_t band[BAND_BYTES];
uint8_t view[VIEW_BYTES];

uint8_t band_byte(uint32_t row, uint32_t column) {
    return static_cast<uint8_t>(row * 7 + column * 13 + 1);
}

TEST(cut_view, copies_each_table_view_from_the_band) {
    for (uint32_t b = 0; b < BAND_BYTES; ++b)
        band[b] = band_byte(BAND_FIRST_ROW + b / PANORAMA_WIDTH, b % PANORAMA_WIDTH);
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        cut_table_view(band, v, view);
        for (uint32_t i = 0; i < VIEW_HEIGHT; ++i)
            for (uint32_t j = 0; j < VIEW_WIDTH; ++j)
                ASSERT_EQ(view[i * VIEW_WIDTH + j], band_byte(view_top_row[v] + i, view_left_column[v] + j))
                    << "view " << v << " row " << i << " column " << j;
    }
}

TEST(cut_view, refuses_a_view_outside_the_band) {
    std::memset(view, 0x42, sizeof view);
    const uint16_t outside[][2] = {{111, 0}, {241, 0}, {112, 801}, {0xffff, 0xffff}};
    for (const auto& place : outside) {
        cut_view(band, place[0], place[1], view);
        for (uint32_t i = 0; i < VIEW_BYTES; ++i) ASSERT_EQ(view[i], 0x42) << place[0] << "," << place[1];
    }
}

// The windows written out as the game's own table gives them, in panorama
// rows and columns, so that the geometry is checked against figures of its
// own rather than against itself. The panorama arrives as the master file's
// stream does, 1120 bytes a row from row 0, through the band loader's sink.
TEST(cut_view, each_view_is_the_games_window_of_the_panorama) {
    const struct {
        uint32_t first_row, last_row, first_column, last_column;
    } windows[] = {
        {112, 311, 0, 319},   {112, 311, 280, 599}, {112, 311, 520, 839}, {112, 311, 800, 1119},
        {240, 439, 256, 575}, {240, 439, 400, 719}, {240, 439, 544, 863},
    };
    static_assert(std::size(windows) == VIEW_COUNT);
    const auto stream_byte = [](uint32_t offset) {
        return static_cast<uint8_t>((offset * 2654435761u) >> 15);
    };

    std::memset(panorama_band, 0, sizeof panorama_band);
    panorama_offset = 0;
    const uint32_t stream_length = 480 * 1120;
    std::vector<uint8_t> chunk;
    for (uint32_t at = 0; at < stream_length;) {
        const uint32_t size = std::min<uint32_t>(4000, stream_length - at);
        chunk.resize(size);
        for (uint32_t i = 0; i < size; ++i) chunk[i] = stream_byte(at + i);
        uint16_t count = static_cast<uint16_t>(size);
        band_sink(chunk.data(), &count);
        at += size;
    }

    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        const auto& w = windows[v];
        ASSERT_EQ(w.last_row - w.first_row + 1, 200u);
        ASSERT_EQ(w.last_column - w.first_column + 1, 320u);
        cut_table_view(panorama_band, v, view);
        for (uint32_t i = 0; i < 200; ++i)
            for (uint32_t j = 0; j < 320; ++j)
                ASSERT_EQ(view[i * 320 + j], stream_byte((w.first_row + i) * 1120 + w.first_column + j))
                    << "view " << v << " row " << i << " column " << j;
    }
}

}  // namespace
