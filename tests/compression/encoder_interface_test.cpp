// The encoder's side of the callback contract: parameters checked before any
// input is read, the source read until it says 0 and never again, a refusing
// sink stops the work, and the work area may sit at any address.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "encoder_inputs.h"
#include "packed_stream.hpp"

namespace {

// Runs the encoder against a source and a sink that count how they are called, then checks those
// counts along with the stream. One callback_log is the context of both callbacks: logged_read
// hands out its input in pieces, logged_write gathers the output until its allowance is spent, and
// run supplies a work area that can start at a shifted address. The tests built on it set the
// limits before the call and look at the counters afterwards. A log serves one encoding, since
// nothing resets its position or counters. The callback form without a context is tested with a
// static counter instead.
struct callback_log {
    std::vector<uint8_t> input;
    std::size_t read_at = 0;
    uint16_t chunk = UINT16_MAX;
    unsigned source_calls = 0;
    unsigned calls_after_end = 0;
    bool ended = false;
    unsigned sink_calls = 0;
    unsigned accepted_sink_calls = UINT32_MAX;
    unsigned calls_after_refusal = 0;
    std::vector<uint8_t> output;
};

uint16_t logged_read(void* context, uint8_t* buffer, uint16_t* count) {
    auto& log = *static_cast<callback_log*>(context);
    ++log.source_calls;
    if (log.ended) ++log.calls_after_end;
    // The smallest of the room offered, the chunk limit and what is left. Ten bytes of input with
    // chunk 7 and room for 4096 go out as 7, 3 and then 0.
    std::size_t n = std::min<std::size_t>({*count, log.chunk, log.input.size() - log.read_at});
    // An empty vector's data() may be null, and memcpy must not be given a null pointer even for
    // no bytes.
    if (n != 0) std::memcpy(buffer, log.input.data() + log.read_at, n);
    log.read_at += n;
    // Only a read of nothing is the end, so the call that hands over the last bytes must still be
    // followed by one more.
    log.ended = n == 0;
    *count = static_cast<uint16_t>(n);
    return *count;
}

bool logged_write(void* context, const uint8_t* buffer, uint16_t count) {
    auto& log = *static_cast<callback_log*>(context);
    if (log.sink_calls >= log.accepted_sink_calls) ++log.calls_after_refusal;
    // The count goes up for a refused call too, so after one refusal it stands at
    // accepted_sink_calls + 1.
    if (log.sink_calls++ >= log.accepted_sink_calls) return false;
    log.output.insert(log.output.end(), buffer, buffer + count);
    return true;
}

packed::status run(callback_log& log, uint16_t mode, uint16_t dictionary, int level, std::size_t offset = 0) {
    // Longer by offset, so that COMPRESS_WORK_BYTES still remain after the shifted start.
    std::vector<uint8_t> work(packed::COMPRESS_WORK_BYTES + offset);
    return packed::compress(packed::byte_source{logged_read, &log}, packed::byte_sink{logged_write, &log},
                            work.data() + offset, mode, dictionary, level);
}

TEST(encoder_interface, rejects_bad_parameters_before_reading) {
    struct bad {
        uint16_t mode;
        uint16_t dictionary;
        int level;
    };
    // Each row spoils one parameter and keeps the other two valid, so a refusal cannot be owed to
    // a different one.
    const bad cases[] = {
        {2, 4096, packed::DEFAULT_LEVEL}, {0xFFFF, 4096, packed::DEFAULT_LEVEL},
        {0, 0, packed::DEFAULT_LEVEL},    {0, 512, packed::DEFAULT_LEVEL},
        {0, 4095, packed::DEFAULT_LEVEL}, {0, 8192, packed::DEFAULT_LEVEL},
        {1, 1000, packed::DEFAULT_LEVEL}, {0, 4096, packed::MIN_LEVEL - 1},
        {0, 4096, packed::MAX_LEVEL + 1}, {1, 1024, -5},
    };
    for (const auto& c : cases) {
        callback_log log;
        log.input = {1, 2, 3};
        EXPECT_EQ(run(log, c.mode, c.dictionary, c.level), packed::status::invalid_parameters)
            << c.mode << " " << c.dictionary << " " << c.level;
        EXPECT_EQ(log.source_calls, 0u);
        EXPECT_EQ(log.sink_calls, 0u);
    }
}

TEST(encoder_interface, plain_form_rejects_bad_parameters_before_reading) {
    // Static, so that lambdas without captures can reach it. It is set to 0 by hand because a
    // repeated run of the test would otherwise start from the old count.
    static unsigned calls;
    calls = 0;
    auto source = [](uint8_t*, uint16_t* count) -> uint16_t {
        ++calls;
        *count = 0;
        return 0;
    };
    auto sink = [](uint8_t*, uint16_t*) { ++calls; };
    std::vector<uint8_t> work(packed::COMPRESS_WORK_BYTES);
    const uint16_t good_mode = 0, bad_mode = 3, good_dictionary = 4096, bad_dictionary = 3000;
    EXPECT_EQ(packed::compress(source, sink, work.data(), &bad_mode, &good_dictionary),
              packed::status::invalid_parameters);
    EXPECT_EQ(packed::compress(source, sink, work.data(), &good_mode, &bad_dictionary),
              packed::status::invalid_parameters);
    EXPECT_EQ(calls, 0u);
    // The same callbacks and work area succeed once both values are good, so the refusals above
    // came from the parameters alone.
    EXPECT_EQ(packed::compress(source, sink, work.data(), &good_mode, &good_dictionary), packed::status::ok);
}

TEST(encoder_interface, reads_until_the_source_ends_and_never_after) {
    for (uint16_t chunk : {1, 7, 4096}) {
        callback_log log;
        log.input = encoder_inputs::picture(320, 40, 9);
        log.chunk = chunk;
        ASSERT_EQ(run(log, 0, 4096, packed::DEFAULT_LEVEL), packed::status::ok);
        EXPECT_EQ(log.read_at, log.input.size());
        EXPECT_TRUE(log.ended);
        EXPECT_EQ(log.calls_after_end, 0u) << "chunk " << chunk;
        EXPECT_EQ(packed::decompress_bytes(log.output).bytes, log.input);
    }
}

TEST(encoder_interface, a_refusing_sink_stops_the_work) {
    const auto input = encoder_inputs::random_bytes(20000, 3);  // many sink calls' worth
    for (unsigned accepted : {0u, 1u, 5u}) {
        callback_log log;
        log.input = input;
        log.accepted_sink_calls = accepted;
        EXPECT_EQ(run(log, 0, 4096, packed::DEFAULT_LEVEL), packed::status::output_failed);
        // The one call beyond the accepted ones is the refused call itself: 5 accepted makes 6.
        EXPECT_EQ(log.sink_calls, accepted + 1) << "asked again after refusing";
        EXPECT_LT(log.read_at, input.size()) << "kept reading long after the refusal";
    }
    // Refusing the very last delivery still fails the call.
    callback_log all;
    all.input = {7};
    ASSERT_EQ(run(all, 0, 4096, packed::DEFAULT_LEVEL), packed::status::ok);
    callback_log last;
    last.input = {7};
    // The first run shows how many sink calls this input takes. Allowing one fewer puts the
    // refusal exactly on the last of them.
    last.accepted_sink_calls = all.sink_calls - 1;
    EXPECT_EQ(run(last, 0, 4096, packed::DEFAULT_LEVEL), packed::status::output_failed);
}

TEST(encoder_interface, any_work_area_alignment_gives_the_same_stream) {
    const auto input = encoder_inputs::picture(320, 30, 4);
    std::vector<uint8_t> first;
    // Eight offsets in a row cover every remainder of the address modulo 8.
    for (std::size_t offset = 0; offset < 8; ++offset) {
        callback_log log;
        log.input = input;
        ASSERT_EQ(run(log, 1, 2048, packed::DEFAULT_LEVEL, offset), packed::status::ok);
        if (offset == 0) first = log.output;
        EXPECT_EQ(log.output, first) << "offset " << offset;
    }
}

TEST(encoder_interface, a_reused_work_area_keeps_nothing_from_before) {
    // The tool compresses seven views with fresh heap blocks; the kit may
    // reuse one. Either way each stream stands alone.
    std::vector<uint8_t> work(packed::COMPRESS_WORK_BYTES, 0xA5);
    const auto a = encoder_inputs::picture(320, 30, 5);
    const auto b = encoder_inputs::text();
    // Compared below with a stream made for mode 0, dictionary 4096 and the default level, so
    // compress_bytes must default to the same three.
    auto alone = packed::compress_bytes(b).bytes;
    // The picture runs over the 0xA5 fill, then the text over whatever the picture left. The order
    // matters, as only the second stream is compared.
    for (const auto* input : {&a, &b}) {
        callback_log log;
        log.input = *input;
        ASSERT_EQ(
            packed::compress(packed::byte_source{logged_read, &log}, packed::byte_sink{logged_write, &log},
                             work.data(), 0, 4096, packed::DEFAULT_LEVEL),
            packed::status::ok);
        if (input == &b) {
            EXPECT_EQ(log.output, alone);
        }
    }
}

}  // namespace
