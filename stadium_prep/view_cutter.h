// Cutting one view out of the panorama band.
#pragma once

#include <cstdint>

#include "stadium_prep/geometry.h"

// The view being packed, row after row, VIEW_WIDTH bytes a row.
extern uint8_t view_buffer[VIEW_BYTES];

// Copies the VIEW_HEIGHT rows of VIEW_WIDTH bytes whose top left corner is at
// the given panorama row and column into view_buffer. The view must lie
// inside the band (every entry of the view table does); anything else is
// refused and leaves view_buffer unchanged.
void cut_view(uint16_t top_row, uint16_t left_column);
