// Every input, in both literal modes, with every dictionary size and a level
// of each parse strategy, must come back unchanged through the library's
// decoder and read as a sound stream to an independent walker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compression/format.h"
#include "encoder_inputs.h"
#include "encoder_stream_check.h"
#include "level_table.h"
#include "packed_stream.hpp"

namespace {

using encoder_inputs::named_input;

// One level per parse strategy, the default and the best.
constexpr int LEVELS[] = {1, 3, 4, packed::DEFAULT_LEVEL, packed::MAX_LEVEL};
constexpr uint16_t DICTIONARIES[] = {1024, 2048, 4096};
constexpr uint16_t MODES[] = {packed::LITERALS_BINARY, packed::LITERALS_CODED};

class round_trip : public testing::TestWithParam<named_input> {};

TEST_P(round_trip, comes_back_from_a_sound_stream) {
    const auto& input = GetParam().bytes;
    for (uint16_t mode : MODES)
        for (uint16_t dictionary : DICTIONARIES)
            for (int level : LEVELS) {
                SCOPED_TRACE("mode " + std::to_string(mode) + ", dictionary " + std::to_string(dictionary) +
                             ", level " + std::to_string(level));
                auto packed_stream = packed::compress_bytes(input, mode, dictionary, level);
                ASSERT_EQ(packed_stream.code, packed::status::ok);

                auto back = packed::decompress_bytes(packed_stream.bytes);
                ASSERT_EQ(back.code, packed::status::ok);
                ASSERT_EQ(back.bytes, input);

                auto facts = encoder_check::check_stream(packed_stream.bytes, mode,
                                                         level_table::dictionary_code(dictionary));
                ASSERT_EQ(facts.problem, "");
                ASSERT_EQ(facts.decoded, input);
                EXPECT_LE(facts.longest_distance, dictionary);
                EXPECT_LE(facts.longest_short_distance,
                          packed_internal::format::max_distance(2, level_table::dictionary_code(dictionary)));
            }
}

// The source may hand over any number of bytes per call; the stream must
// not depend on it.
TEST_P(round_trip, same_stream_whatever_the_source_chunks) {
    const auto& input = GetParam().bytes;
    const auto whole = packed::compress_bytes(input).bytes;
    for (uint16_t chunk : {1, 7, 4096, 65535}) {
        auto r = packed::compress_bytes(input, packed::LITERALS_BINARY, packed::DEFAULT_DICTIONARY_SIZE,
                                        packed::DEFAULT_LEVEL, chunk);
        ASSERT_EQ(r.code, packed::status::ok);
        EXPECT_EQ(r.bytes, whole) << "source chunk " << chunk;
    }
}

// The shortest-path parse must never lose to the plain greedy one.
TEST_P(round_trip, default_level_beats_greedy) {
    const auto& input = GetParam().bytes;
    for (uint16_t mode : MODES) {
        auto greedy = packed::compress_bytes(input, mode, 4096, packed::MIN_LEVEL);
        auto best = packed::compress_bytes(input, mode, 4096, packed::DEFAULT_LEVEL);
        EXPECT_LE(best.bytes.size(), greedy.bytes.size()) << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(inputs, round_trip, testing::ValuesIn(encoder_inputs::all_inputs()),
                         [](const testing::TestParamInfo<named_input>& info) { return info.param.name; });

TEST(round_trip_edges, empty_input_is_header_and_end_marker) {
    // The end marker is 16 bits: flag 1, symbol 15 as seven 0 bits, then 255 as eight 1 bits.
    auto r = packed::compress_bytes({}, packed::LITERALS_BINARY, 1024);
    ASSERT_EQ(r.code, packed::status::ok);
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0x00, 0x04, 0x01, 0xFF}));
}

TEST(round_trip_edges, worked_example_packs_as_tightly_as_the_format_allows) {
    // Literal A, literal I, a copy of 11 from distance 2, the end marker: 8 bytes.
    const char* text = "AIAIAIAIAIAIA";
    auto r =
        packed::compress_bytes({reinterpret_cast<const uint8_t*>(text), 13}, packed::LITERALS_BINARY, 1024);
    ASSERT_EQ(r.code, packed::status::ok);
    EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f}));
}

TEST(round_trip_edges, copies_reach_the_whole_dictionary_and_no_further) {
    for (uint16_t dictionary : DICTIONARIES)
        for (int level : LEVELS) {
            SCOPED_TRACE("dictionary " + std::to_string(dictionary) + ", level " + std::to_string(level));
            // The repeated block sits exactly one dictionary back, or one
            // byte less: it must be found.
            for (unsigned back : {dictionary - 1u, unsigned{dictionary}}) {
                auto at_edge = encoder_inputs::repeat_at(back, 11);
                auto r = packed::compress_bytes(at_edge, packed::LITERALS_BINARY, dictionary, level);
                auto facts =
                    encoder_check::check_stream(r.bytes, 0, level_table::dictionary_code(dictionary));
                ASSERT_EQ(facts.problem, "");
                EXPECT_EQ(facts.decoded, at_edge);
                EXPECT_EQ(facts.longest_distance, back);
                // Everything but the 300 repeated bytes is random: 9 bits a byte.
                EXPECT_LT(r.bytes.size(), (at_edge.size() - 300) * 9 / 8 + 16);
            }

            // One byte further it is out of reach.
            auto past = encoder_inputs::repeat_at(dictionary + 1, 11);
            auto r = packed::compress_bytes(past, packed::LITERALS_BINARY, dictionary, level);
            auto facts = encoder_check::check_stream(r.bytes, 0, level_table::dictionary_code(dictionary));
            ASSERT_EQ(facts.problem, "");
            EXPECT_LE(facts.longest_distance, dictionary);
            EXPECT_EQ(facts.decoded, past);
        }
}

TEST(round_trip_edges, short_copies_are_used_within_their_reach) {
    auto input = encoder_inputs::short_repeats();
    for (int level : LEVELS) {
        auto r = packed::compress_bytes(input, packed::LITERALS_BINARY, 4096, level);
        auto facts = encoder_check::check_stream(r.bytes, 0, 6);
        ASSERT_EQ(facts.problem, "");
        EXPECT_GT(facts.short_copies, 100u) << "level " << level;
        EXPECT_LE(facts.longest_short_distance, 256u);
    }
}

TEST(round_trip_edges, long_runs_use_the_longest_copies) {
    // 100,000 equal bytes: one literal, then copies of 518 from distance 1
    // (the best level may split the last few differently, at no cost).
    std::vector<uint8_t> run(100000, 0x5A);
    for (int level : {packed::DEFAULT_LEVEL, packed::MAX_LEVEL}) {
        auto r = packed::compress_bytes(run, packed::LITERALS_BINARY, 4096, level);
        auto facts = encoder_check::check_stream(r.bytes, 0, 6);
        ASSERT_EQ(facts.problem, "");
        EXPECT_EQ(facts.decoded, run);
        EXPECT_LE(facts.copies, (run.size() - 1) / 518 + 2) << "level " << level;
    }
}

// A copy of the shortest lengths, whose bytes repeat nowhere else, must be
// found wherever it sits, up to the very end of the input: length 3 comes
// from a different table than the longer copies, length 2 from a third one.
// (Those tables keep one position per slot, so a length-3 copy from far
// back can lose its slot to another key: the inputs are fixed, and the far
// cases here keep theirs.)
TEST(round_trip_edges, shortest_copies_are_found_up_to_the_last_byte) {
    struct copy_case {
        unsigned length;
        unsigned distance;
        bool at_end;
    };
    const copy_case cases[] = {{3, 1000, true}, {3, 2000, false}, {3, 4, true},    {2, 256, true},
                               {2, 1, false},   {2, 100, true},   {4, 4096, true}, {4, 517, false}};
    for (const auto& c : cases)
        for (int level : LEVELS) {
            SCOPED_TRACE("length " + std::to_string(c.length) + ", distance " + std::to_string(c.distance) +
                         (c.at_end ? " at the end" : " inside") + ", level " + std::to_string(level));
            auto plain = encoder_inputs::random_bytes(5000, 3);
            auto repeated = plain;
            const std::size_t to = 4500;
            for (unsigned k = 0; k < c.length; ++k) repeated[to + k] = repeated[to - c.distance + k];
            if (c.at_end) {
                plain.resize(to + c.length);
                repeated.resize(to + c.length);
            }
            auto count = [&](const std::vector<uint8_t>& input) {
                auto r = packed::compress_bytes(input, packed::LITERALS_BINARY, 4096, level);
                auto facts = encoder_check::check_stream(r.bytes, 0, 6);
                EXPECT_EQ(facts.problem, "");
                EXPECT_EQ(facts.decoded, input);
                return c.length == 2 ? facts.short_copies : facts.copies - facts.short_copies;
            };
            EXPECT_GT(count(repeated), count(plain));
        }
}

// The encoder reads a few bytes past the end of its input, which are zero.
// An input whose last bytes are zeros, after bytes seen before with more
// zeros behind them, looks there like a copy that runs on past the end: it
// must stop at the end, at every level (each parse and each match search).
// The decoy, nearer than the earlier bytes, makes the short tables find
// only a shorter copy, so that the longer search is asked too.
TEST(round_trip_edges, tails_that_match_the_zero_padding_stop_at_the_end) {
    struct tail_case {
        std::string what;
        std::vector<uint8_t> earlier;  // placed before the tail, with zeros after it
        std::vector<uint8_t> decoy;    // placed between the two
        std::vector<uint8_t> tail;     // the last bytes of the input
    };
    std::vector<tail_case> cases;
    for (std::size_t zeros = 0; zeros <= 8; ++zeros) {
        std::vector<uint8_t> word = {'Q', 'R', 'S', 'T'};
        word.resize(4 + zeros, 0);
        cases.push_back({"a word and " + std::to_string(zeros) + " zeros",
                         {'Q', 'R', 'S', 'T'},
                         {'Q', 'R', 'S', 'Z'},
                         word});
        cases.push_back({std::to_string(zeros + 1) + " zeros", {}, {}, std::vector<uint8_t>(zeros + 1, 0)});
    }
    for (const auto& c : cases)
        for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level)
            for (const uint16_t mode : MODES) {
                std::vector<uint8_t> input = encoder_inputs::random_bytes(300, 17);
                input.insert(input.end(), c.earlier.begin(), c.earlier.end());
                input.insert(input.end(), 24, 0);
                const std::vector<uint8_t> filler = encoder_inputs::random_bytes(40, 18);
                input.insert(input.end(), filler.begin(), filler.end());
                input.insert(input.end(), c.decoy.begin(), c.decoy.end());
                input.insert(input.end(), filler.begin(), filler.begin() + 10);
                input.insert(input.end(), c.tail.begin(), c.tail.end());
                const auto r = packed::compress_bytes(input, mode, 4096, level);
                ASSERT_EQ(r.code, packed::status::ok);
                const auto facts = encoder_check::check_stream(r.bytes, mode, 6);
                ASSERT_EQ(facts.problem, "") << c.what << ", level " << level << ", mode " << mode;
                ASSERT_EQ(facts.decoded, input) << c.what << ", level " << level << ", mode " << mode;
            }
}

}  // namespace
