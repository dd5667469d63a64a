#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include "packed_stream.hpp"
#include "stadium_prep/geometry.h"

namespace fixture {

bytes game_state(const std::string& name_field, std::size_t length) {
    bytes state(7446, 0x5a);
    for (std::size_t i = 0; i < 8; ++i)
        state[7420 + i] = i < name_field.size() ? static_cast<uint8_t>(name_field[i]) : 0;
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
    bytes view(VIEW_BYTES, 0);
    for (uint32_t i = 0; i < VIEW_HEIGHT; ++i)
        for (uint32_t j = 0; j < VIEW_WIDTH; ++j) {
            const std::size_t at =
                std::size_t{view_top_row[v] + i} * PANORAMA_WIDTH + view_left_column[v] + j;
            if (at < panorama.size()) view[std::size_t{i} * VIEW_WIDTH + j] = panorama[at];
        }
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
