// The reference decoder is the yardstick of the differential fuzz target, so
// it is pinned here on streams whose meaning is known independently.
#include "tests/support/reference_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/stream_builder.h"

namespace {

using packed::status;
using bytes = std::vector<uint8_t>;

// Two header bytes, then 47 bits taken from the low end of each byte: literal 'A' (9 bits),
// literal 'I' (9), a copy of 11 bytes from 2 back (13) and the end marker (16). The copy ends
// after bit 31, which places the cuts below: 7 bytes leave 40 bits, inside the marker, and 5 bytes
// leave 24, inside the copy.
const bytes WORKED_EXAMPLE = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};

bytes text(const std::string& s) {
    return bytes(s.begin(), s.end());
}

bytes prefix(const bytes& b, std::size_t n) {
    // n must not exceed b.size(), or the range runs past the end of b.
    return bytes(b.begin(), b.begin() + n);
}

// Takes b by value, so appending leaves the shared WORKED_EXAMPLE as it was.
bytes with_tail(bytes b, const bytes& tail) {
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// For a failing status, output holds what was delivered before the failure, so partial results are
// pinned too.
struct reference_case {
    const char* name;
    bytes stream;
    status code;
    bytes output;
};

// Shown in test listings in place of the raw bytes of the case.
void PrintTo(const reference_case& c, std::ostream* out) {
    *out << c.name;
}

class reference_decoder : public testing::TestWithParam<reference_case> {};

TEST_P(reference_decoder, decodes_as_expected) {
    const auto& c = GetParam();
    auto got = reference::decode(c.stream);
    EXPECT_EQ(got.code, c.code) << packed::status_text(got.code);
    EXPECT_EQ(got.bytes, c.output);
}

// The two header bytes are not counted: 9 + 9 + 13 + 16 = 47. view_file_problem depends on this
// when it adds 2 to the rounded-up byte count.
TEST(reference_decoder_end, counts_the_bits_up_to_the_end_marker) {
    EXPECT_EQ(reference::decode(WORKED_EXAMPLE).stream_bits, 47u);
}

bytes repeated(uint8_t b, std::size_t n) {
    // Parentheses pick the count-and-value constructor; braces would mean a list of elements.
    return bytes(n, b);
}

// Dictionary codes 3 and 7 lie just outside the valid 4 to 6, while a valid header with nothing
// after it is input_ended, not bad_header. In distance_before_start one byte exists and the copy
// reaches 2 back, so only "x" remains.
INSTANTIATE_TEST_SUITE_P(
    streams, reference_decoder,
    testing::Values(reference_case{"worked_example", WORKED_EXAMPLE, status::ok, text("AIAIAIAIAIAIA")},
                    // Whatever follows the end marker is not looked at.
                    reference_case{"bytes_after_end_marker", with_tail(WORKED_EXAMPLE, {0xff, 0x13}),
                                   status::ok, text("AIAIAIAIAIAIA")},
                    // Cut inside the end marker: the copy before it is complete and stays.
                    reference_case{"cut_in_end_marker", prefix(WORKED_EXAMPLE, 7), status::input_ended,
                                   text("AIAIAIAIAIAIA")},
                    // Cut inside the copy: the copy delivers nothing.
                    reference_case{"cut_in_copy", prefix(WORKED_EXAMPLE, 5), status::input_ended, text("AI")},
                    reference_case{"empty", {}, status::input_ended, {}},
                    reference_case{"one_byte", {0x00}, status::input_ended, {}},
                    reference_case{"header_only", {0x00, 0x06}, status::input_ended, {}},
                    reference_case{"bad_mode", {0x02, 0x04, 0xff}, status::bad_header, {}},
                    reference_case{"dictionary_code_too_small", {0x00, 0x03, 0xff}, status::bad_header, {}},
                    reference_case{"dictionary_code_too_large", {0x01, 0x07, 0xff}, status::bad_header, {}},
                    reference_case{
                        "end_marker_alone", test_streams::stream_builder(0, 5).end().bytes(), status::ok, {}},
                    reference_case{"distance_before_start",
                                   test_streams::stream_builder(0, 4).literal('x').copy(3, 2).end().bytes(),
                                   status::distance_too_far, text("x")},
                    reference_case{"overlapping_copy",
                                   test_streams::stream_builder(0, 4).literal('z').copy(10, 1).end().bytes(),
                                   status::ok, repeated('z', 11)},
                    reference_case{"coded_literals",
                                   test_streams::stream_builder(1, 6)
                                       .literal(' ')
                                       .literal(0x80)
                                       .literal(0xff)
                                       .literal('e')
                                       .end()
                                       .bytes(),
                                   status::ok, bytes{' ', 0x80, 0xff, 'e'}},
                    reference_case{"longest_copy",
                                   test_streams::stream_builder(0, 6).literal(7).copy(518, 1).end().bytes(),
                                   status::ok, repeated(7, 519)}),
    [](const auto& info) { return std::string(info.param.name); });

// A length-2 copy reaches exactly 256 back; a longer one exactly the dictionary.
TEST(reference_decoder_reach, farthest_copies) {
    // Codes 4, 5 and 6 give windows of 1024, 2048 and 4096 bytes.
    for (unsigned code = 4; code <= 6; ++code) {
        const unsigned window = 64u << code;
        test_streams::stream_builder w(0, static_cast<uint8_t>(code));
        bytes expected;
        for (unsigned i = 0; i < window; ++i) {
            // i * 7 alone repeats every 256 bytes; adding i / 256 shifts each block by one, so a
            // copy from a wrong multiple of 256 shows up.
            w.literal(static_cast<uint8_t>(i * 7 + i / 256));
            expected.push_back(static_cast<uint8_t>(i * 7 + i / 256));
        }
        // The window is exactly full here, so both distances are reachable. With 1024 bytes the
        // first copy reads from index 768; it adds two bytes, so the second reads from index 2.
        w.copy(2, 256).copy(3, window);
        auto append_copy = [&](unsigned length, unsigned distance) {
            for (unsigned i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
        };
        // Same order as in the stream, since the second copy's source depends on the first one's
        // length.
        append_copy(2, 256);
        append_copy(3, window);
        auto got = reference::decode(w.end().bytes());
        EXPECT_EQ(got.code, status::ok) << "dictionary " << window;
        EXPECT_EQ(got.bytes, expected) << "dictionary " << window;
    }
}

}  // namespace
