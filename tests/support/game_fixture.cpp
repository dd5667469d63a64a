#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "packed_stream.hpp"
#include "stadium_files/stadium_name.h"
#include "stadium_files/view_cutter.h"

namespace fixture {

bytes game_state(const std::string& name_field, std::size_t length) {
    bytes state(GAME_STATE_BYTES, 0x5a);
    for (std::size_t i = 0; i < NAME_BYTES; ++i)
        state[NAME_OFFSET + i] = i < name_field.size() ? static_cast<uint8_t>(name_field[i]) : 0;
    state.resize(length);
    return state;
}

bytes synthetic_panorama(uint32_t rows) {
    // Chosen to pack quickly as well as to a few kilobytes: the fault tests
    // run the tool many times, and long runs of one byte are slow to pack well.
    bytes p(std::size_t{rows} * PANORAMA_WIDTH);
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < PANORAMA_WIDTH; ++x)
            p[std::size_t{y} * PANORAMA_WIDTH + x] =
                static_cast<uint8_t>((x / 8) ^ ((y / 8) * 7 + (x * y % 251 == 0)));
    return p;
}

bytes expected_view(const bytes& panorama, uint32_t v) {
    // The band as a master file of this panorama leaves it: rows the picture
    // does not have stay zero.
    bytes band(BAND_BYTES, 0);
    if (panorama.size() > BAND_START_OFFSET)
        std::copy(panorama.begin() + BAND_START_OFFSET,
                  panorama.begin() + std::min<std::size_t>(panorama.size(), BAND_END_OFFSET), band.begin());
    bytes view(VIEW_BYTES, 0);
    cut_table_view(band.data(), v, view.data());
    return view;
}

bytes master_file(const bytes& panorama) {
    // Coded literals and a lower effort keep the fixture quick; the tool's
    // decoder handles every mode.
    const packed::result packed = packed::compress_bytes(panorama, packed::LITERALS_CODED, 4096, 3);
    EXPECT_EQ(packed.code, packed::status::ok);
    return packed.bytes;
}

}  // namespace fixture
