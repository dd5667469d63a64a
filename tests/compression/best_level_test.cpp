// The best level must write the shortest stream the format allows: its size
// equals the exact optimum's (a brute-force shortest path over every
// position and every earlier occurrence) on every input, literal mode and
// dictionary size, and so is never longer than any other level's. The
// inputs cross the parse's block ends, the window edge, long runs, flat
// areas where many tilings of long copies cost the same, and repeats longer
// than a block whose tilings drift out of step.
#include <gtest/gtest.h>

#include <string>

#include "bench/reference/exact_optimum.h"
#include "encoder_inputs.h"
#include "level_table.h"
#include "packed_stream.hpp"

namespace {

using encoder_inputs::named_input;

// Flat shapes: rows of long runs whose edges shift a little from row to
// row, so the same copy lengths arrive from many distances.
std::vector<uint8_t> flat_shapes() {
    std::vector<uint8_t> v;
    for (unsigned y = 0; y < 60; ++y)
        for (unsigned x = 0; x < 320; ++x) {
            const unsigned band = (x + y * y / 7) / 37 + (x * y) / 4000;
            v.push_back(static_cast<uint8_t>(band * 29 % 11));
        }
    return v;
}

// Random bytes, then a random pattern of `period` bytes repeated to `length`
// bytes, then random bytes again: copies of every length at one distance
// over more than a block, where paths that differ in one cheap literal near
// the block start do not meet the others within it.
std::vector<uint8_t> repeats(unsigned period, std::size_t length, std::size_t margin, uint32_t seed) {
    auto v = encoder_inputs::random_bytes(margin, seed);
    const auto pattern = encoder_inputs::random_bytes(period, seed + 1);
    for (std::size_t i = 0; i < length; ++i) v.push_back(pattern[i % period]);
    const auto tail = encoder_inputs::random_bytes(margin, seed + 2);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

std::vector<named_input> inputs() {
    auto all = encoder_inputs::all_inputs();
    // The long run of zeros takes the reference a while under the sanitizers:
    // a shorter one still crosses several of the parse's blocks. The run
    // past the positions' wrap cannot be shortened and is left to the round
    // trip.
    for (auto& input : all)
        if (input.name == "zeros") input.bytes.resize(9000);
    std::erase_if(all, [](const named_input& input) { return input.name == "run_past_wrap"; });
    all.push_back({"flat_shapes", flat_shapes()});
    all.push_back({"period_3", level_table::period_3(9000)});
    all.push_back({"period_300", repeats(300, 6000, 200, 9)});
    // A whole dictionary's worth repeated: every copy is at the largest distance.
    all.push_back({"dictionary_repeated", repeats(4096, 12 * 4096, 0, 3)});
    return all;
}

class best_level : public testing::TestWithParam<named_input> {};

TEST_P(best_level, writes_the_exact_optimum) {
    const auto& input = GetParam().bytes;
    for (uint16_t mode : level_table::MODES)
        for (uint16_t dictionary : level_table::DICTIONARIES) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", dictionary " + std::to_string(dictionary));
            const auto r = packed::compress_bytes(input, mode, dictionary, packed::MAX_LEVEL);
            ASSERT_EQ(r.code, packed::status::ok);
            EXPECT_EQ(r.bytes.size(), bench::exact_optimum_bytes(input, mode == packed::LITERALS_CODED,
                                                                 level_table::dictionary_code(dictionary)));
            for (int level = packed::MIN_LEVEL; level < packed::MAX_LEVEL; ++level)
                EXPECT_LE(r.bytes.size(), packed::compress_bytes(input, mode, dictionary, level).bytes.size())
                    << "level " << level;
            const auto back = packed::decompress_bytes(r.bytes);
            ASSERT_EQ(back.code, packed::status::ok);
            EXPECT_EQ(back.bytes, input);
        }
}

INSTANTIATE_TEST_SUITE_P(inputs, best_level, testing::ValuesIn(inputs()),
                         [](const testing::TestParamInfo<named_input>& info) { return info.param.name; });

}  // namespace
