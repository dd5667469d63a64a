// The decoder's side of the callback contract: a refusing sink stops it at
// once, the plain-callback form works through file-level state, and any
// alignment of a work area of exactly the advertised size is accepted.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "decoder_harness.h"

namespace {

using packed::status;
using test_streams::decode;
using test_streams::random_stream;

TEST(decoder_callbacks, refusing_sink_stops_at_once) {
    const auto long_stream = random_stream(11, 0, 6, 100000);
    const auto all = decode(long_stream.bytes());
    ASSERT_EQ(all.code, status::ok);
    ASSERT_GT(all.sink_calls, 3u);
    for (const std::size_t accepted : {std::size_t{0}, std::size_t{1}, all.sink_calls - 1}) {
        const auto run = decode(long_stream.bytes(), UINT16_MAX, accepted);
        EXPECT_EQ(run.code, status::output_failed) << "after " << accepted << " calls";
        EXPECT_EQ(run.sink_calls, accepted + 1);
        EXPECT_EQ(run.calls_after_refusal, 0u);
        EXPECT_EQ(run.bytes, test_streams::prefix_of(all.bytes, run.bytes.size()));
    }
    // Refused while delivering the tokens before a damaged one: the refusal wins.
    const auto damaged = test_streams::stream_builder().literals("ab").copy(3, 3).end();
    EXPECT_EQ(decode(damaged.bytes(), UINT16_MAX, 0).code, status::output_failed);
}

// The in-memory form with a cap, as the kit reads hostile files: exactly the
// cap is fine, one byte less stops with output_too_small holding the true
// output's first bytes, never more than the cap.
TEST(decoder_callbacks, capped_in_memory_decode_stops_at_the_cap) {
    const auto b = random_stream(13, 0, 6, 150000);
    const std::size_t size = b.expected().size();
    const auto whole = packed::decompress_bytes(b.bytes(), size);
    EXPECT_EQ(whole.code, status::ok);
    EXPECT_EQ(whole.bytes, b.expected());
    for (const std::size_t cap : {size - 1, size / 2, std::size_t{1}, std::size_t{0}}) {
        const auto capped = packed::decompress_bytes(b.bytes(), cap);
        EXPECT_EQ(capped.code, status::output_too_small) << "cap " << cap;
        EXPECT_LE(capped.bytes.size(), cap);
        EXPECT_EQ(capped.bytes, test_streams::prefix_of(b.expected(), capped.bytes.size()));
    }
    const auto empty = test_streams::stream_builder().end();
    EXPECT_EQ(packed::decompress_bytes(empty.bytes(), 0).code, status::ok);
}

// The plain callbacks keep their state in file-level variables.
const std::vector<uint8_t>* plain_input;
std::size_t plain_read_pos;
std::vector<uint8_t> plain_output;

uint16_t plain_source(uint8_t* buffer, uint16_t* count) {
    const std::size_t n = std::min<std::size_t>({*count, 5, plain_input->size() - plain_read_pos});
    if (n != 0) std::memcpy(buffer, plain_input->data() + plain_read_pos, n);
    plain_read_pos += n;
    *count = static_cast<uint16_t>(n);
    return *count;
}

void plain_sink(uint8_t* buffer, uint16_t* count) {
    plain_output.insert(plain_output.end(), buffer, buffer + *count);
}

TEST(decoder_callbacks, plain_callback_form) {
    const auto b = random_stream(12, 1, 5, 30000);
    plain_input = &b.bytes();
    plain_read_pos = 0;
    plain_output.clear();
    const auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    EXPECT_EQ(packed::decompress(plain_source, plain_sink, work.get()), status::ok);
    EXPECT_EQ(plain_output, b.expected());
}

TEST(decoder_callbacks, any_work_area_alignment) {
    const auto b = random_stream(13, 0, 6, 40000);
    plain_input = &b.bytes();
    for (std::size_t offset = 0; offset < 8; ++offset) {
        // Exactly the advertised size after the offset: any overrun is an ASan error.
        const auto block = std::make_unique<uint8_t[]>(offset + packed::DECOMPRESS_WORK_BYTES);
        plain_read_pos = 0;
        plain_output.clear();
        EXPECT_EQ(packed::decompress(plain_source, plain_sink, block.get() + offset), status::ok);
        EXPECT_EQ(plain_output, b.expected()) << "offset " << offset;
    }
}

TEST(decoder_callbacks, missing_callback_or_work_area) {
    const auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    EXPECT_EQ(packed::decompress(nullptr, plain_sink, work.get()), status::invalid_parameters);
    EXPECT_EQ(packed::decompress(plain_source, nullptr, work.get()), status::invalid_parameters);
    EXPECT_EQ(packed::decompress(plain_source, plain_sink, nullptr), status::invalid_parameters);
}

}  // namespace
