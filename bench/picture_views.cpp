/*
 * Checks that a panorama has the expected width and enough rows, then cuts it into VIEW_COUNT
 * views of VIEW_BYTES each; an unfit picture gives an empty list.
 */
#include "picture.h"
#include "stadium_files/view_cutter.h"

namespace bench {

std::vector<std::vector<uint8_t>> cut_views(const picture& panorama) {
    std::vector<std::vector<uint8_t>> views;
    if (panorama.width != PANORAMA_WIDTH || panorama.height < BAND_END_ROW) return views;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        std::vector<uint8_t> view(VIEW_BYTES);
        cut_table_view(panorama.pixels.data() + BAND_START_OFFSET, v, view.data());
        views.push_back(std::move(view));
    }
    return views;
}

}  // namespace bench
