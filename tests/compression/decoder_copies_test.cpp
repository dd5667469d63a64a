// The fast loop's own ways of writing: copies from fewer than 8 bytes back
// built in registers, copies from 8 or more in two words, the longer ones
// in a loop, and binary literals taken two at a time with their bytes
// stored before the flags are known. Each stream is followed by enough
// literals that its tokens go through the fast loop, and is decoded through
// the callbacks and into a buffer of exactly the output's size.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "decoder_harness.h"
#include "packed_stream.h"

namespace {

using packed::status;
using test_streams::stream_builder;

// Distinct bytes, so a copy from a wrong distance or phase shows.
stream_builder distinct_literals(uint8_t mode, std::size_t n) {
    stream_builder b(mode, 6);
    for (std::size_t i = 0; i < n; ++i) b.literal(static_cast<uint8_t>(0x30 + i * 7));
    return b;
}

void expect_both_decoders(const stream_builder& b, const std::string& what) {
    const auto run = test_streams::decode(b.bytes());
    EXPECT_EQ(run.code, status::ok) << what;
    EXPECT_EQ(run.bytes, b.expected()) << what;

    const std::size_t size = b.expected().size();
    const auto out = std::make_unique<uint8_t[]>(size);
    std::size_t out_bytes = 0;
    EXPECT_EQ(
        packed_decompress_buffer(b.bytes().data(), b.bytes().size(), out.get(), size, &out_bytes, nullptr),
        PACKED_OK)
        << what;
    EXPECT_EQ(std::vector<uint8_t>(out.get(), out.get() + out_bytes), b.expected()) << what;
}

stream_builder& trailing_literals(stream_builder& b) {
    for (int i = 0; i < 16; ++i) b.literal(static_cast<uint8_t>('a' + i));
    return b.end();
}

// Every distance up to 17 (a repeat of 1 to 7 bytes, and the two-word copy
// reading bytes it wrote itself at 8 to 15) with every length up to 40, and
// a second copy straight after it, whose source starts in the first.
TEST(decoder_copies, every_near_distance_and_short_length) {
    for (unsigned distance = 1; distance <= 17; ++distance)
        for (unsigned length = 2; length <= 40; ++length) {
            stream_builder b = distinct_literals(format_doc::BINARY_LITERALS, 20);
            b.copy(length, distance).copy(length + 1, distance + 1);
            expect_both_decoders(trailing_literals(b),
                                 "copy " + std::to_string(length) + " from " + std::to_string(distance));
        }
}

// Runs of every length up to 13 between copies, in both literal modes: the
// binary run ends at either of the two flags a round looks at, or goes on
// to the next round.
TEST(decoder_copies, literal_runs_of_every_length_between_copies) {
    for (const uint8_t mode : {format_doc::BINARY_LITERALS, format_doc::CODED_LITERALS})
        for (unsigned first = 0; first <= 2; ++first) {
            stream_builder b = distinct_literals(mode, 10 + first);
            for (unsigned run = 1; run <= 13; ++run) {
                b.copy(3, 9);
                for (unsigned i = 0; i < run; ++i) b.literal(static_cast<uint8_t>(0x80 + run * 3 + i));
                b.copy(2, 1 + run % 4);
            }
            expect_both_decoders(trailing_literals(b), "mode " + std::to_string(mode) + ", " +
                                                           std::to_string(first) + " more literals first");
        }
}

}  // namespace
