/*
 * Copies one view from the global band into the global view buffer, overwriting the view cut
 * before it.
 */
#include "stadium_prep/view_cutter.h"

#include <cstring>

#include "stadium_prep/panorama_band.h"

uint8_t view_buffer[VIEW_BYTES];

void cut_view(uint16_t top_row, uint16_t left_column) {
    // The first test also keeps the row subtraction below from going negative.
    if (top_row < BAND_FIRST_ROW || top_row + VIEW_HEIGHT > BAND_END_ROW ||
        left_column + VIEW_WIDTH > PANORAMA_WIDTH)
        return;

    uint32_t c = (top_row - BAND_FIRST_ROW) * PANORAMA_WIDTH + left_column;
    for (uint32_t i = 0; i < VIEW_HEIGHT; ++i) {
        std::memcpy(view_buffer + VIEW_WIDTH * i, panorama_band + c, VIEW_WIDTH);
        c += PANORAMA_WIDTH;
    }
}
