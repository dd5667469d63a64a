/*
 * Copies one view out of the band row by row, leaving the output untouched when the rectangle
 * falls outside the band.
 */
#include "stadium_files/view_cutter.h"

#include <cstring>

void cut_view(const uint8_t band[BAND_BYTES], uint16_t top_row, uint16_t left_column,
              uint8_t view[VIEW_BYTES]) {
    if (top_row < BAND_FIRST_ROW || top_row + VIEW_HEIGHT > BAND_END_ROW ||
        left_column + VIEW_WIDTH > PANORAMA_WIDTH)
        return;

    // The band starts at BAND_FIRST_ROW, so a view on that row begins at index left_column.
    uint32_t c = (top_row - BAND_FIRST_ROW) * PANORAMA_WIDTH + left_column;
    for (uint32_t i = 0; i < VIEW_HEIGHT; ++i) {
        std::memcpy(view + VIEW_WIDTH * i, band + c, VIEW_WIDTH);
        c += PANORAMA_WIDTH;
    }
}
