// Views come out of the band at their table positions, reaching its last
// column and last row without reading past them.
#include <gtest/gtest.h>

#include <cstring>

#include "stadium_files/view_cutter.h"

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

}  // namespace
