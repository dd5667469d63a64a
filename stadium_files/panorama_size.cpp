/*
 * Checks a panorama's dimensions, width before height, and words only the first problem it finds.
 */
#include "stadium_files/panorama_size.h"

#include "stadium_files/geometry.h"

std::string panorama_size_problem(uint32_t width, uint32_t height) {
    // The width must be exact because the view cutter steps from row to row by PANORAMA_WIDTH.
    if (width != PANORAMA_WIDTH)
        return std::to_string(width) + " pixels wide; a panorama must be " + std::to_string(PANORAMA_WIDTH) +
               " pixels wide";
    if (height < BAND_END_ROW)
        return std::to_string(height) + " rows high; a panorama needs at least " +
               std::to_string(BAND_END_ROW) + " rows (the views reach down to row " +
               std::to_string(BAND_END_ROW - 1) + ")";
    return "";
}
