// The library's decoder against the reference decoder on damage made on
// purpose: every prefix and every single-bit flip of real streams, in both
// literal modes and all dictionaries, with source chunks of several sizes.
// The fuzz run explores further; this keeps the commonest damage in every
// test run.
#include <gtest/gtest.h>

#include <string>

#include "packed_stream.hpp"
#include "tests/support/reference_decoder.h"

namespace {

using bytes = std::vector<uint8_t>;

bytes sample_data() {
    const std::string text =
        "Stadium view file: seven views, then the sizes. Views 0 to 3 on top, 4 to 6 below. "
        "Stadium view file: seven views, then the sizes.\n";
    bytes data(text.begin(), text.end());
    for (unsigned i = 0; i < 400; ++i) data.push_back(static_cast<uint8_t>((i / 7) * 13 ^ (i % 5)));
    return data;
}

struct agreement_case {
    uint16_t mode;
    uint16_t dictionary;
};

// Shown in test listings in place of the raw bytes of the case.
void PrintTo(const agreement_case& c, std::ostream* out) {
    *out << (c.mode ? "coded literals, " : "binary literals, ") << c.dictionary << "-byte dictionary";
}

class decoder_agreement : public testing::TestWithParam<agreement_case> {};

TEST_P(decoder_agreement, on_every_prefix_and_every_flipped_bit) {
    const auto packed_data = packed::compress_bytes(sample_data(), GetParam().mode, GetParam().dictionary);
    ASSERT_EQ(packed_data.code, packed::status::ok);
    const bytes& stream = packed_data.bytes;
    const uint16_t chunks[] = {1, 7, 4096};
    unsigned n = 0;

    auto agree = [&](const bytes& input, const std::string& what) {
        const auto ours = packed::decompress_bytes(input, SIZE_MAX, chunks[n++ % 3]);
        const auto plain = reference::decode(input);
        EXPECT_EQ(ours.code, plain.code) << what;
        EXPECT_EQ(ours.bytes, plain.bytes) << what;
        return ours.code == plain.code && ours.bytes == plain.bytes;
    };
    for (std::size_t length = 0; length <= stream.size(); ++length)
        if (!agree(bytes(stream.begin(), stream.begin() + length), "prefix of " + std::to_string(length)))
            return;
    for (std::size_t bit = 0; bit < stream.size() * 8; ++bit) {
        bytes flipped = stream;
        flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        if (!agree(flipped, "bit " + std::to_string(bit) + " flipped")) return;
    }
}

INSTANTIATE_TEST_SUITE_P(streams, decoder_agreement,
                         testing::Values(agreement_case{0, 1024}, agreement_case{0, 2048},
                                         agreement_case{0, 4096}, agreement_case{1, 1024},
                                         agreement_case{1, 2048}, agreement_case{1, 4096}),
                         [](const auto& info) {
                             return std::string(info.param.mode ? "coded_" : "binary_") +
                                    std::to_string(info.param.dictionary);
                         });

}  // namespace
