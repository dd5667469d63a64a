#include <algorithm>

#include "bench/picture.h"
#include "stadium_prep/geometry.h"

namespace bench {

std::vector<std::vector<uint8_t>> cut_views(const picture& panorama) {
    std::vector<std::vector<uint8_t>> views;
    if (panorama.width != PANORAMA_WIDTH || panorama.height < BAND_END_ROW) return views;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        std::vector<uint8_t> view(VIEW_BYTES);
        for (uint32_t y = 0; y < VIEW_HEIGHT; ++y) {
            const uint8_t* row = panorama.pixels.data() + std::size_t{view_top_row[v] + y} * PANORAMA_WIDTH;
            std::copy(row + view_left_column[v], row + view_left_column[v] + VIEW_WIDTH,
                      view.begin() + std::ptrdiff_t{y} * VIEW_WIDTH);
        }
        views.push_back(std::move(view));
    }
    return views;
}

}  // namespace bench
