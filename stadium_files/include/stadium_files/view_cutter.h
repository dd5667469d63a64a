// Cutting one view out of the panorama band.
#pragma once

#include <cstdint>

#include "stadium_files/geometry.h"

// Copies the VIEW_HEIGHT rows of VIEW_WIDTH bytes whose top left corner is at
// the given panorama row and column from the band into view, row after row.
// The view must lie inside the band (every entry of the view table does);
// anything else is refused and leaves view unchanged.
void cut_view(const uint8_t band[BAND_BYTES], uint16_t top_row, uint16_t left_column,
              uint8_t view[VIEW_BYTES]);

// View v of the view table.
inline void cut_table_view(const uint8_t band[BAND_BYTES], uint32_t v, uint8_t view[VIEW_BYTES]) {
    cut_view(band, view_top_row[v], view_left_column[v], view);
}
