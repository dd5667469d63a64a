// The 2.1 additions: packed_read_header against a table of header bytes,
// packed_is_error over every status and values outside the enum, and the
// C++ header's owning push types, including a failed allocation.
#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "encoder_inputs.h"
#include "packed_stream.h"
#include "packed_stream.hpp"

namespace {

// Set to make the next nothrow array allocation fail (the owning push
// types allocate their work areas that way).
bool fail_next_nothrow_array = false;

}  // namespace

// Replaces the nothrow array form for the whole test program, so an allocation made inside the
// library's owning types passes through here too. Unless the flag is set it forwards to the
// throwing form, which leaves the memory fit for the ordinary delete[].
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    if (fail_next_nothrow_array) {
        // Cleared before returning, so one setting fails exactly one allocation and a second
        // start() can succeed.
        fail_next_nothrow_array = false;
        return nullptr;
    }
    // The function is noexcept, so a bad_alloc that got out would end the program; it becomes the
    // null that nothrow callers check for.
    try {
        return ::operator new[](bytes);
    } catch (...) {
        return nullptr;
    }
}

namespace {

using bytes = std::vector<uint8_t>;

// One row of the header table. Rows that fail hold 0 in the last two fields, because
// packed::read_header is expected to return zeros there.
struct header_case {
    const char* name;
    bytes stream;
    int status;
    int literal_mode;     // when PACKED_OK
    int dictionary_size;  // when PACKED_OK
};

// A stream shorter than two bytes gives PACKED_INPUT_ENDED even if its one byte is already bad, as
// with 0x07. The second byte is a code for the size: 4, 5 and 6 mean 1024, 2048 and 4096, doubling
// each time. Bytes behind the header must not change the result.
const header_case HEADER_CASES[] = {
    {"empty", {}, PACKED_INPUT_ENDED, 0, 0},
    {"one_good_byte", {0x00}, PACKED_INPUT_ENDED, 0, 0},
    {"one_bad_byte", {0x07}, PACKED_INPUT_ENDED, 0, 0},
    {"binary_1024", {0x00, 0x04}, PACKED_OK, PACKED_LITERALS_BINARY, 1024},
    {"binary_2048", {0x00, 0x05}, PACKED_OK, PACKED_LITERALS_BINARY, 2048},
    {"binary_4096", {0x00, 0x06}, PACKED_OK, PACKED_LITERALS_BINARY, 4096},
    {"coded_1024", {0x01, 0x04}, PACKED_OK, PACKED_LITERALS_CODED, 1024},
    {"coded_4096", {0x01, 0x06}, PACKED_OK, PACKED_LITERALS_CODED, 4096},
    {"worked_example",
     {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f},
     PACKED_OK,
     PACKED_LITERALS_BINARY,
     1024},
    {"code_below_4", {0x00, 0x03}, PACKED_BAD_HEADER, 0, 0},
    {"code_above_6", {0x01, 0x07}, PACKED_BAD_HEADER, 0, 0},
    {"code_0", {0x00, 0x00}, PACKED_BAD_HEADER, 0, 0},
    {"code_255", {0x00, 0xff}, PACKED_BAD_HEADER, 0, 0},
    {"mode_2", {0x02, 0x04}, PACKED_BAD_HEADER, 0, 0},
    {"mode_255", {0xff, 0x05}, PACKED_BAD_HEADER, 0, 0},
    {"both_bad", {0x02, 0x07}, PACKED_BAD_HEADER, 0, 0},
    {"bad_mode_then_a_stream", {0x80, 0x04, 0x82, 0x24}, PACKED_BAD_HEADER, 0, 0},
};

TEST(read_header, gives_the_fields_of_every_header_in_the_table) {
    for (const header_case& c : HEADER_CASES) {
        SCOPED_TRACE(c.name);
        // No row expects -7, so a write on failure shows up even if it only stores 0.
        int mode = -7, dictionary = -7;  // stay as they are on failure
        EXPECT_EQ(packed_read_header(c.stream.data(), c.stream.size(), &mode, &dictionary), c.status);
        EXPECT_EQ(mode, c.status == PACKED_OK ? c.literal_mode : -7);
        EXPECT_EQ(dictionary, c.status == PACKED_OK ? c.dictionary_size : -7);

        // The C++ form returns a struct and has no caller's variables to leave alone, so a failed
        // row is compared with the table's zeros instead of -7.
        const packed::stream_header h = packed::read_header(c.stream.data(), c.stream.size());
        EXPECT_EQ(static_cast<int>(h.code), c.status);
        EXPECT_EQ(h.literal_mode, c.literal_mode);
        EXPECT_EQ(h.dictionary_size, c.dictionary_size);
    }
}

// A header refused here is refused by the decoder with the same status.
TEST(read_header, refuses_what_the_decoder_refuses) {
    for (const header_case& c : HEADER_CASES) {
        // A good header says nothing about the tokens behind it: several of these rows end right
        // after the header, which a decoder cannot accept as a full stream.
        if (c.status == PACKED_OK) continue;
        SCOPED_TRACE(c.name);
        std::size_t size = 0;
        EXPECT_EQ(packed_decompressed_size(c.stream.data(), c.stream.size(), &size, nullptr), c.status);
    }
}

TEST(read_header, takes_null_outputs_and_refuses_a_null_stream_with_bytes) {
    // Coded literals with a dictionary of 2048, a pair the table does not hold.
    const uint8_t coded[] = {0x01, 0x05};
    int dictionary = 0, mode = 0;
    EXPECT_EQ(packed_read_header(coded, 2, nullptr, &dictionary), PACKED_OK);
    EXPECT_EQ(dictionary, 2048);
    EXPECT_EQ(packed_read_header(coded, 2, &mode, nullptr), PACKED_OK);
    EXPECT_EQ(mode, PACKED_LITERALS_CODED);
    EXPECT_EQ(packed_read_header(coded, 2, nullptr, nullptr), PACKED_OK);
    // A null pointer with size 0 is just an empty stream; only a null that claims to have bytes is
    // a wrong parameter.
    EXPECT_EQ(packed_read_header(nullptr, 0, &mode, &dictionary), PACKED_INPUT_ENDED);
    EXPECT_EQ(packed_read_header(nullptr, 2, &mode, &dictionary), PACKED_INVALID_PARAMETERS);
}

TEST(is_error, holds_for_every_failure_and_every_value_outside_the_enum) {
    struct error_case {
        int status;
        bool error;
    };
    const error_case cases[] = {
        {PACKED_OK, false},
        {PACKED_INVALID_PARAMETERS, true},
        {PACKED_BAD_HEADER, true},
        {PACKED_DISTANCE_TOO_FAR, true},
        {PACKED_INPUT_ENDED, true},
        {PACKED_OUTPUT_FAILED, true},
        {PACKED_OUTPUT_TOO_SMALL, true},
        {PACKED_OUT_OF_MEMORY, true},
        {PACKED_INPUT_FAILED, true},
        {PACKED_NEEDS_INPUT, false},
        {PACKED_NEEDS_ROOM, false},
        {11, true},
        {12, true},
        {255, true},
        {256, true},
        {-1, true},
        {INT_MAX, true},
        {INT_MIN, true},
        {0x10000, true},  // PACKED_OK once the high bits are dropped
        {0x10009, true},  // PACKED_NEEDS_INPUT likewise
    };
    // The values the table names, so that a renumbered status shows here.
    EXPECT_EQ(PACKED_NEEDS_INPUT, 9);
    // The rows 11 and 12 lie outside the enum only as long as 10 is its last value.
    EXPECT_EQ(PACKED_NEEDS_ROOM, 10);
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(packed_is_error(c.status) != 0, c.error);
        // A larger value would be cut by the cast: 256 would turn into 0 and be judged as ok.
        if (c.status >= 0 && c.status <= UINT8_MAX) {  // what packed::status can hold
            EXPECT_EQ(packed::is_error(static_cast<packed::status>(c.status)), c.error);
        }
    }
}

// The C++ owning push types: pieces of 1 and 7 bytes in, 5 bytes of room
// out, give the buffer call's stream and its bytes back.
struct push_result {
    packed::status code = packed::status::ok;
    bytes out;
    // Counts the bytes the stream took, not those offered to it.
    std::size_t in_used = 0;
};

// Works for encoder and decoder alike, since both have the same run(). Each call offers at most
// `piece` bytes from `at`, and whatever was not taken is offered again. With 10 bytes and pieces
// of 7, the first call offers 7; if all are taken, the second offers 3 and is marked as the last.
template <class Stream>
push_result drive(Stream& s, const bytes& in, std::size_t piece, std::size_t room) {
    push_result r;
    bytes out(room);
    std::size_t at = 0;
    // The limit turns a stream that never finishes into a failed check: the loop then ends with
    // needs_input or needs_room, not ok.
    for (int calls = 0; calls < 1000000; ++calls) {
        // Once all input is taken this is 0, and the calls go on with empty pieces until the
        // remaining output has been fetched.
        const std::size_t n = std::min(piece, in.size() - at);
        std::size_t used = 0, written = 0;
        r.code = s.run(in.data() + at, n, used, out.data(), out.size(), written, at + n == in.size());
        at += used;
        r.in_used += used;
        // `out` is reused by the next call, so its bytes are collected now.
        r.out.insert(r.out.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written));
        if (r.code != packed::status::needs_input && r.code != packed::status::needs_room) break;
    }
    return r;
}

TEST(owning_push_types, give_the_buffer_calls_stream_and_bytes_in_any_pieces) {
    const bytes input = encoder_inputs::random_bytes(3000, 5);
    bytes expected(packed_compress_bound(input.size(), PACKED_LITERALS_CODED));
    std::size_t expected_bytes = 0;
    ASSERT_EQ(packed_compress_buffer(input.data(), input.size(), expected.data(), expected.size(),
                                     &expected_bytes, PACKED_LITERALS_CODED, 2048, 4),
              PACKED_OK);
    expected.resize(expected_bytes);
    bytes stream_and_more = expected;
    // Two bytes that do not belong to the stream. A decoder that took them would still deliver the
    // right output, so only in_used can reveal it.
    stream_and_more.insert(stream_and_more.end(), {0xde, 0xad});

    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        SCOPED_TRACE(piece);
        packed::push_encoder encoder;
        ASSERT_EQ(encoder.start(packed::LITERALS_CODED, 2048, 4), packed::status::ok);
        const push_result packed_run = drive(encoder, input, piece, 5);
        EXPECT_EQ(packed_run.code, packed::status::ok);
        EXPECT_EQ(packed_run.out, expected);

        packed::push_decoder decoder;
        ASSERT_EQ(decoder.start(), packed::status::ok);
        const push_result unpacked = drive(decoder, stream_and_more, piece, 5);
        EXPECT_EQ(unpacked.code, packed::status::ok);
        EXPECT_EQ(unpacked.out, input);
        EXPECT_EQ(unpacked.in_used, expected.size());  // the two bytes after the stream left alone
    }
}

TEST(owning_push_types, report_a_failed_allocation_unstarted_runs_and_moves) {
    const uint8_t in[] = {0x00, 0x04};
    uint8_t out[16];
    // Nonzero at the start, so the zeros checked below must have been written by run() even though
    // it refused.
    std::size_t used = 9, written = 9;

    packed::push_decoder decoder;
    EXPECT_EQ(decoder.run(in, 2, used, out, sizeof out, written, true), packed::status::invalid_parameters);
    EXPECT_EQ(used + written, 0u);
    // Set right before start(), so that no other allocation uses up the failure.
    fail_next_nothrow_array = true;
    EXPECT_EQ(decoder.start(), packed::status::out_of_memory);
    EXPECT_EQ(decoder.run(in, 2, used, out, sizeof out, written, true), packed::status::out_of_memory);
    ASSERT_EQ(decoder.start(), packed::status::ok);  // the allocation succeeds this time
    // The input is a header alone and marked as the last piece, so the end marker can never come.
    EXPECT_EQ(decoder.run(in, 2, used, out, sizeof out, written, true), packed::status::input_ended);

    packed::push_encoder encoder;
    fail_next_nothrow_array = true;
    EXPECT_EQ(encoder.start(), packed::status::out_of_memory);
    EXPECT_EQ(encoder.run(nullptr, 0, used, out, sizeof out, written, true), packed::status::out_of_memory);
    // 3000 is not a dictionary size. The status of this start() replaces the earlier
    // out_of_memory, and run() repeats the newer one.
    EXPECT_EQ(encoder.start(packed::LITERALS_BINARY, 3000), packed::status::invalid_parameters);
    EXPECT_EQ(encoder.run(nullptr, 0, used, out, sizeof out, written, true),
              packed::status::invalid_parameters);

    // An empty input: the header and the end marker, as the buffer call writes it.
    ASSERT_EQ(encoder.start(packed::LITERALS_BINARY, 1024, 1), packed::status::ok);
    // The move takes the started state along; the source then answers like an encoder that was
    // never started.
    packed::push_encoder moved = std::move(encoder);
    EXPECT_EQ(encoder.run(nullptr, 0, used, out, sizeof out, written, true),
              packed::status::invalid_parameters);
    // One call is enough, as the whole stream is 4 bytes and there is room for 16.
    EXPECT_EQ(moved.run(nullptr, 0, used, out, sizeof out, written, true), packed::status::ok);
    EXPECT_EQ(bytes(out, out + written), (bytes{0x00, 0x04, 0x01, 0xff}));
}

}  // namespace
