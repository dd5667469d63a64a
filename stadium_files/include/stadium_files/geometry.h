// The game's picture geometry: the panorama, the band of its rows that the
// views come from, and where each view sits.
#pragma once

#include <cstdint>

inline constexpr uint32_t PANORAMA_WIDTH = 1120;
inline constexpr uint32_t BAND_FIRST_ROW = 112;
inline constexpr uint32_t BAND_END_ROW = 440;  // one past the last row kept
inline constexpr uint32_t BAND_ROWS = BAND_END_ROW - BAND_FIRST_ROW;
inline constexpr uint32_t BAND_BYTES = BAND_ROWS * PANORAMA_WIDTH;

inline constexpr uint32_t VIEW_WIDTH = 320;
inline constexpr uint32_t VIEW_HEIGHT = 200;
inline constexpr uint32_t VIEW_BYTES = VIEW_WIDTH * VIEW_HEIGHT;
inline constexpr uint32_t VIEW_COUNT = 7;

// Where each view sits in the panorama.
inline constexpr uint16_t view_top_row[VIEW_COUNT] = {112, 112, 112, 112, 240, 240, 240};
inline constexpr uint16_t view_left_column[VIEW_COUNT] = {0, 280, 520, 800, 256, 400, 544};

// The band as a range of the master file's unpacked stream.
inline constexpr uint32_t BAND_START_OFFSET = BAND_FIRST_ROW * PANORAMA_WIDTH;
inline constexpr uint32_t BAND_END_OFFSET = BAND_END_ROW * PANORAMA_WIDTH;

static_assert(BAND_BYTES == 367360);
static_assert(VIEW_BYTES == 64000);
static_assert(
    [] {
        for (uint32_t v = 0; v < VIEW_COUNT; ++v)
            if (view_top_row[v] < BAND_FIRST_ROW || view_top_row[v] + VIEW_HEIGHT > BAND_END_ROW ||
                view_left_column[v] + VIEW_WIDTH > PANORAMA_WIDTH)
                return false;
        return true;
    }(),
    "every view lies inside the band");
