// The fast decoding loop checks neither bits nor room per token: it relies on
// a margin kept after the last position where a token may start. These put
// the longest copy and the longest run of literals at each of the last
// allowed starts, in a work area (and an output buffer) of exactly the size
// asked for, so that a write past the end is caught by AddressSanitizer and
// a wrong byte by the comparison.
#include <gtest/gtest.h>

#include <memory>

#include "compression/decoder_work.h"
#include "decoder_harness.h"
#include "packed_stream.h"

namespace {

using packed::status;
using test_streams::stream_builder;

// A stream whose output reaches `start` bytes in a few tokens.
stream_builder lead_to(uint8_t mode, uint8_t dictionary_code, std::size_t start) {
    stream_builder b(mode, dictionary_code);
    b.literal(0x41);
    std::size_t left = start - 1;
    while (left > 0) {
        if (left == 1) {
            b.literal(0x42);
            break;
        }
        const std::size_t n = left > 518 ? std::min<std::size_t>(518, left - 2) : left;
        b.copy(static_cast<unsigned>(n), 1);
        left -= n;
    }
    return b;
}

struct tail {
    const char* what;
    void (*add)(stream_builder&);
};

// The bytes a round may write: the longest copy (each way copy_match
// writes it), the short copies that write whole words past their end,
// followed by literals, or a run of the shortest literals.
const tail TAILS[] = {
    {"copy 518 from 1", [](stream_builder& b) { b.copy(518, 1); }},
    {"copy 518 from 3", [](stream_builder& b) { b.copy(518, 3); }},
    {"copy 518 from 8", [](stream_builder& b) { b.copy(518, 8); }},
    {"copy 518 from 700", [](stream_builder& b) { b.copy(518, 700); }},
    {"two literals, copy 513 from 9",
     [](stream_builder& b) {
         b.literals("ab");
         b.copy(513, 9);
     }},
    {"two literals, copy 518 from 3",
     [](stream_builder& b) {
         b.literals("ab");
         b.copy(518, 3);
     }},
    {"copy 2 from 9", [](stream_builder& b) { b.copy(2, 9); }},
    {"copy 16 from 7", [](stream_builder& b) { b.copy(16, 7); }},
    {"copy 17 from 16", [](stream_builder& b) { b.copy(17, 16); }},
    {"literal run",
     [](stream_builder& b) {
         for (int i = 0; i < 12; ++i) b.literal(' ');
     }},
};

stream_builder stream_at(uint8_t mode, std::size_t start, const tail& t, unsigned literals_after,
                         bool junk_after_end) {
    stream_builder b = lead_to(mode, 6, start);
    t.add(b);
    for (unsigned i = 0; i < literals_after; ++i) b.literal(' ');
    b.end();
    // The decoder stops at the end marker; bytes after it keep the fast loop
    // going up to the last token.
    if (junk_after_end) b.raw_bytes(std::vector<uint8_t>(16, 0xa5));
    return b;
}

TEST(decoder_room, longest_tokens_at_the_last_window_starts) {
    constexpr std::size_t LIMIT = packed_internal::detail::TOKEN_START_LIMIT;
    for (const uint8_t mode : {format_doc::BINARY_LITERALS, format_doc::CODED_LITERALS})
        for (const tail& t : TAILS)
            for (std::size_t start = LIMIT - 24; start <= LIMIT + 4; ++start)
                for (const bool junk : {false, true}) {
                    const stream_builder b = stream_at(mode, start, t, 12, junk);
                    const auto run = test_streams::decode(b.bytes());
                    ASSERT_EQ(run.code, status::ok) << t.what << " at " << start << ", mode " << int{mode};
                    ASSERT_EQ(run.bytes, b.expected()) << t.what << " at " << start << ", mode " << int{mode};
                }
}

// The buffer decoder keeps the same margin before the end of the caller's
// buffer, which is given exactly the size of the output.
TEST(decoder_room, longest_tokens_at_the_last_buffer_starts) {
    for (const uint8_t mode : {format_doc::BINARY_LITERALS, format_doc::CODED_LITERALS})
        for (const tail& t : TAILS)
            for (unsigned after = 0; after <= 24; ++after)
                for (const bool junk : {false, true}) {
                    const stream_builder b = stream_at(mode, 6000, t, after, junk);
                    const std::size_t size = b.expected().size();
                    const auto out = std::make_unique<uint8_t[]>(size);
                    std::size_t out_bytes = 0;
                    ASSERT_EQ(packed_decompress_buffer(b.bytes().data(), b.bytes().size(), out.get(), size,
                                                       &out_bytes, nullptr),
                              PACKED_OK)
                        << t.what << ", " << after << " after, mode " << int{mode};
                    ASSERT_EQ(std::vector<uint8_t>(out.get(), out.get() + out_bytes), b.expected())
                        << t.what << ", " << after << " after, mode " << int{mode};
                }
}

}  // namespace
