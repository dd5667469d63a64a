// A stream cut anywhere delivers exactly the tokens that lie wholly inside the
// cut and reports input_ended; and nothing depends on how the source chunks
// the input.
#include <gtest/gtest.h>

#include "decoder_harness.h"
#include "packed_stream.hpp"

namespace {

using packed::status;
using test_streams::decode;
using test_streams::prefix_of;
using test_streams::random_stream;
using test_streams::stream_builder;

void expect_prefixes_decode_to_whole_tokens(const stream_builder& b, std::size_t step) {
    const auto& stream = b.bytes();
    for (std::size_t n = 0; n < stream.size(); n += (stream.size() - n <= 64 ? 1 : step)) {
        const auto run = decode(prefix_of(stream, n));
        // ASSERT_ macros return from the enclosing function, so they need it to be void and leave
        // only this helper; the calling test goes on with its next stream.
        ASSERT_EQ(run.code, status::input_ended) << "prefix of " << n << " bytes";
        ASSERT_EQ(run.bytes, prefix_of(b.expected(), b.output_of_prefix(n))) << "prefix of " << n << " bytes";
    }
    const auto whole = decode(stream);
    EXPECT_EQ(whole.code, status::ok);
    EXPECT_EQ(whole.bytes, b.expected());
}

TEST(decoder_prefixes, hand_built_stream_every_prefix) {
    stream_builder b(packed_internal::format::LITERAL_MODE_BINARY, 4);
    // The output grows to 2, 13, 14, 16, 534, 535 and 835 bytes. The 11, 2 and 518 byte copies are
    // longer than their distances and read bytes they wrote themselves; the last one reaches back
    // 500 of the 535 bytes present.
    b.literals("AI").copy(11, 2).literal(0xFF).copy(2, 1).copy(518, 3).literal(0).copy(300, 500).end();
    expect_prefixes_decode_to_whole_tokens(b, 1);
}

TEST(decoder_prefixes, random_streams_every_prefix) {
    for (uint8_t mode : {0, 1})
        for (uint8_t code = 4; code <= 6; ++code) {
            // Without the int conversions the uint8_t values would print as characters.
            SCOPED_TRACE(testing::Message() << "mode " << int{mode} << " D " << int{code});
            // The seeds are 40, 41, 50, 51, 60 and 61, so each pairing has its own token sequence.
            expect_prefixes_decode_to_whole_tokens(random_stream(code * 10u + mode, mode, code, 3000), 1);
        }
}

TEST(decoder_prefixes, long_stream_sampled_prefixes) {
    // Long enough that the window moves many times before the cut.
    expect_prefixes_decode_to_whole_tokens(random_stream(7, 0, 6, 200000), 997);
}

TEST(decoder_chunking, same_result_for_every_source_chunk_size) {
    const auto binary = random_stream(1, 0, 6, 100000);
    const auto coded = random_stream(2, 1, 4, 100000);
    // The last two streams are meant to fail: one is cut, the other copies from distance 3 with
    // only 2 bytes written. Chunking must not change the status of a failure or the bytes
    // delivered before it.
    const std::vector<std::vector<uint8_t>> streams = {
        binary.bytes(), coded.bytes(), prefix_of(random_stream(4, 0, 5, 50000).bytes(), 20001),
        stream_builder().literals("ab").copy(3, 3).end().bytes()};
    // The loop below compares runs only with each other, so the two whole streams are first
    // checked against the known output.
    EXPECT_EQ(decode(binary.bytes()).bytes, binary.expected());
    EXPECT_EQ(decode(coded.bytes()).bytes, coded.expected());
    for (const auto& stream : streams) {
        const auto reference = decode(stream, UINT16_MAX);
        for (const uint16_t chunk : {1, 7, 4096}) {
            const auto run = decode(stream, chunk);
            EXPECT_EQ(run.code, reference.code) << "chunk " << chunk;
            EXPECT_EQ(run.bytes, reference.bytes) << "chunk " << chunk;
            // After a read of zero bytes the decoder must not ask the source again.
            EXPECT_EQ(run.reads_after_end, 0u);
        }
    }
}

}  // namespace

// Encoder output, where the token boundaries are not known here: every cut
// still delivers a prefix of the data, never less than a shorter cut did.
TEST(decoder_prefixes, encoder_output_prefixes) {
    std::vector<uint8_t> data;
    // Runs of 40 equal bytes step through 0 to 7, the level rises by 16 every 3000 bytes, and
    // every seventh byte is one higher. For i = 3045 that is 4 + 16 + 1 = 21. The largest possible
    // sum, 7 + 96 + 1 = 104, fits a byte.
    for (unsigned i = 0; i < 20000; ++i)
        data.push_back(static_cast<uint8_t>((i % 320) / 40 + (i / 3000) * 16 + (i * i % 7 == 0)));
    for (const uint16_t mode : {packed::LITERALS_BINARY, packed::LITERALS_CODED}) {
        const auto packed_data = packed::compress_bytes(data, mode, 2048);
        ASSERT_EQ(packed_data.code, status::ok);
        std::size_t previous = 0;
        for (std::size_t n = 0; n < packed_data.bytes.size(); ++n) {
            const auto run = decode(prefix_of(packed_data.bytes, n));
            ASSERT_EQ(run.code, status::input_ended) << "prefix of " << n << " bytes";
            // One more input byte may complete no token, so an equal size is allowed and only a
            // smaller one fails.
            ASSERT_GE(run.bytes.size(), previous);
            ASSERT_EQ(run.bytes, prefix_of(data, run.bytes.size()));
            previous = run.bytes.size();
        }
        EXPECT_EQ(decode(packed_data.bytes).bytes, data);
    }
}
