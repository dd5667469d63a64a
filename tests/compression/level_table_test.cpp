// Every level, in both literal modes and with every dictionary size, over
// the inputs whose copies end anywhere within a word: each stream must be
// sound and give back the input byte for byte. On a host that loads words
// in its own byte order the copy lengths come out wrong here while both
// directions still report success.
#include <gtest/gtest.h>

#include <string>

#include "compression/byte_order.h"
#include "encoder_stream_check.h"
#include "level_table.h"
#include "packed_stream.hpp"

namespace {

using encoder_inputs::named_input;

class level_table_round_trip : public testing::TestWithParam<named_input> {};

TEST_P(level_table_round_trip, every_level_gives_back_the_input) {
    const auto& input = GetParam().bytes;
    for (uint16_t mode : level_table::MODES)
        for (uint16_t dictionary : level_table::DICTIONARIES)
            for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level) {
                SCOPED_TRACE("mode " + std::to_string(mode) + ", dictionary " + std::to_string(dictionary) +
                             ", level " + std::to_string(level));
                const auto packed_stream = packed::compress_bytes(input, mode, dictionary, level);
                ASSERT_EQ(packed_stream.code, packed::status::ok);
                const auto back = packed::decompress_bytes(packed_stream.bytes);
                ASSERT_EQ(back.code, packed::status::ok);
                ASSERT_EQ(back.bytes, input);
                const auto facts = encoder_check::check_stream(packed_stream.bytes, mode,
                                                               level_table::dictionary_code(dictionary));
                ASSERT_EQ(facts.problem, "");
                ASSERT_EQ(facts.decoded, input);
            }
}

INSTANTIATE_TEST_SUITE_P(inputs, level_table_round_trip, testing::ValuesIn(level_table::inputs()),
                         [](const testing::TestParamInfo<named_input>& info) { return info.param.name; });

// The loads behind the hash keys, the match lengths and the decoder's bit
// buffer read the first byte in memory as the lowest, on every host.
TEST(byte_order, loads_are_little_endian_and_counts_follow_memory_order) {
    const uint8_t bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(packed_internal::detail::load_le64(bytes), 0x0807060504030201u);
    EXPECT_EQ(packed_internal::detail::load_le32(bytes + 1), 0x05040302u);

    struct count_case {
        unsigned first_difference;  // index of the first byte that differs
        unsigned last_difference;   // index of the last byte that differs
    };
    for (const count_case c : {count_case{0, 0}, {0, 7}, {3, 3}, {3, 6}, {7, 7}}) {
        uint8_t other[8];
        std::copy(bytes, bytes + 8, other);
        other[c.first_difference] ^= 0x80;
        other[c.last_difference] ^= 0x01;
        const uint64_t x = packed_internal::detail::load_le64(bytes);
        const uint64_t y = packed_internal::detail::load_le64(other);
        EXPECT_EQ(packed_internal::detail::equal_leading_bytes(x, y), c.first_difference);
        EXPECT_EQ(packed_internal::detail::equal_trailing_bytes(x, y), 7 - c.last_difference);
    }
}

}  // namespace
