// Hand-built streams, one per rare token and per kind of damage: each checks
// the status and exactly the bytes delivered.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "decoder_harness.h"

namespace {

using packed::status;
using test_streams::decode;
using test_streams::stream_builder;

// A string literal passed here stops at its first zero byte, so expected output holding zeros has
// to be spelled out as bytes instead.
std::vector<uint8_t> text(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(decoder_streams, worked_example_byte_for_byte) {
    // After the two header bytes, bits are taken from the lowest up: a literal is a 0 bit and
    // eight value bits, so 'A' and 'I' fill 18 bits. The copy of 11 from distance 2 takes 13 and
    // the end marker 16, 47 bits in all, leaving one padding bit at the top of 0x7f. The output is
    // 2 + 11 = 13 bytes.
    const std::vector<uint8_t> stream = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
    const auto run = decode(stream);
    EXPECT_EQ(run.code, status::ok);
    EXPECT_EQ(run.bytes, text("AIAIAIAIAIAIA"));
    // The builder writes the same bytes, so the other cases rest on it.
    EXPECT_EQ(stream_builder().literal('A').literal('I').copy(11, 2).end().bytes(), stream);
}

// Many distinct bytes, so a copy from the wrong distance shows.
stream_builder counting_literals(std::size_t n, uint8_t mode = 0, uint8_t dictionary_code = 4) {
    stream_builder b(mode, dictionary_code);
    // Since 7 is odd, each block of 256 literals holds every byte value once, and i / 256 shifts
    // the next block by one: literal 0 is 0 and literal 256 is 1. Without that shift, distances a
    // multiple of 256 apart would give the same bytes.
    for (std::size_t i = 0; i < n; ++i) b.literal(static_cast<uint8_t>(i * 7 + i / 256));
    return b;
}

// Cuts the stream inside token `index` (at least 9 bits long): keeps the
// whole bytes before its last bit, so every earlier token is complete.
std::vector<uint8_t> cut_inside(const stream_builder& b, std::size_t index) {
    // The 2 is the header, which the token bit positions leave out. The cut drops 1 to 8 bits of
    // the token, so one of 9 bits keeps at least its first. For a first literal ending at bit 9,
    // (9 - 1) / 8 keeps one byte.
    return test_streams::prefix_of(b.bytes(), 2 + (b.token_ends()[index].bit - 1) / 8);
}

struct stream_case {
    std::string name;
    std::vector<uint8_t> stream;
    status code;
    // Checked for failing streams too: what came out before the error must still arrive.
    std::vector<uint8_t> delivered;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// stream_case.
void PrintTo(const stream_case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<stream_case> stream_cases() {
    std::vector<stream_case> cases;
    const auto valid = [&](const std::string& name, const stream_builder& b) {
        cases.push_back({name, b.bytes(), status::ok, b.expected()});
    };

    valid("short copy at distance 256", counting_literals(256).copy(2, 256).end());
    valid("longest copy", stream_builder().literals("xy").copy(518, 2).end());
    valid("overlapping copy, distance 3", stream_builder().literals("abc").copy(10, 3).end());
    valid("run from distance 1", stream_builder().literal(0).literal('z').copy(300, 1).end());
    valid("distance 7 overlapping", stream_builder().literals("1234567").copy(40, 7).end());
    valid("distance 8 overlapping", stream_builder().literals("12345678").copy(41, 8).end());
    // Exactly `reach` literals come first, so the first copy starts at the very first output byte,
    // the furthest back that is legal.
    for (uint8_t code = 4; code <= 6; ++code) {
        const unsigned reach = packed_internal::format::dictionary_bytes(code);
        valid("distance equal to the dictionary size, D " + std::to_string(code),
              counting_literals(reach, 0, code).copy(3, reach).copy(5, reach).end());
    }
    valid("furthest copy once the window has moved", counting_literals(30000, 0, 6).copy(518, 4096).end());
    {
        stream_builder b(packed_internal::format::LITERAL_MODE_CODED);
        for (const unsigned byte : {0x00, 0x20, 0xFF, 0x65, 0x80, 0x1A, 0x0A, 0xE1})
            b.literal(static_cast<uint8_t>(byte));
        valid("coded literals", b.copy(4, 8).literal(0x00).end());
    }
    // The lambda returns by value, so the builder is copied out before the local one is destroyed.
    valid("coded literals, every byte value", [] {
        stream_builder b(packed_internal::format::LITERAL_MODE_CODED, 5);
        for (unsigned v = 0; v < 256; ++v) b.literal(static_cast<uint8_t>(v));
        return b.end();
    }());
    valid("end marker right after the header", stream_builder().end());
    valid("bytes after the end marker ignored", stream_builder().literal('q').end().raw_bytes(
                                                    {0xFF, 0x00, 0x13, 0x37, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Written by hand: the worked example with its single padding bit set, 0x7f becoming 0xff.
    cases.push_back({"non-zero padding ignored",
                     {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0xff},
                     status::ok,
                     text("AIAIAIAIAIAIA")});

    cases.push_back({"empty input", {}, status::input_ended, {}});
    cases.push_back({"one byte", {0x00}, status::input_ended, {}});
    cases.push_back({"header alone", {0x01, 0x06}, status::input_ended, {}});
    // In each bad-header row one byte is wrong and the other valid, and more bytes follow, so the
    // status cannot come from short input.
    cases.push_back({"bad byte 0 (2)", {0x02, 0x04, 0x00, 0x80, 0x7f}, status::bad_header, {}});
    cases.push_back({"bad byte 0 (0xFF)", {0xFF, 0x04, 0x00, 0x80, 0x7f}, status::bad_header, {}});
    cases.push_back({"bad byte 1 (3)", {0x00, 0x03, 0x00, 0x80, 0x7f}, status::bad_header, {}});
    cases.push_back({"bad byte 1 (7)", {0x01, 0x07, 0x00, 0x80, 0x7f}, status::bad_header, {}});
    cases.push_back({"bad byte 1 (0)", {0x00, 0x00, 0x00, 0x80, 0x7f}, status::bad_header, {}});

    const auto damaged = [&](const char* name, const stream_builder& b, status code) {
        cases.push_back({name, b.bytes(), code, b.expected()});
    };
    // With two bytes out, distance 2 is the furthest allowed, so 3 must fail.
    damaged("distance one past the output", stream_builder().literals("ab").copy(3, 3).literal('c').end(),
            status::distance_too_far);
    damaged("short copy one past the output", stream_builder().literals("abc").copy(2, 4).end(),
            status::distance_too_far);
    damaged("copy before any output", stream_builder().copy(2, 1).end(), status::distance_too_far);

    {
        // Tokens count from 0: 'A', 'I', the copy, '!', the end marker. They end at bits 9, 18,
        // 31, 40 and 56, so cutting inside token 3 keeps 32 bits, one of them from '!'.
        const auto b = stream_builder().literals("AI").copy(11, 2).literal('!').end();
        cases.push_back(
            {"cut inside a literal", cut_inside(b, 3), status::input_ended, text("AIAIAIAIAIAIA")});
        cases.push_back({"cut inside a copy", cut_inside(b, 2), status::input_ended, text("AI")});
        cases.push_back(
            {"cut inside the end marker", cut_inside(b, 4), status::input_ended, text("AIAIAIAIAIAIA!")});
    }
    {
        stream_builder b(packed_internal::format::LITERAL_MODE_CODED);
        b.literals("ab").literal(0x80).end();  // a 13-bit literal code
        cases.push_back({"cut inside a coded literal", cut_inside(b, 2), status::input_ended, text("ab")});
    }
    return cases;
}

class decoder_stream : public testing::TestWithParam<stream_case> {};

TEST_P(decoder_stream, status_and_delivered_bytes) {
    const stream_case& c = GetParam();
    const auto run = decode(c.stream);
    EXPECT_EQ(run.code, c.code) << packed::status_text(run.code);
    EXPECT_EQ(run.bytes, c.delivered);
    EXPECT_EQ(run.reads_after_end, 0u);
}

// Test names from the case names: letters and digits, the rest as '_'.
std::string case_name(const testing::TestParamInfo<stream_case>& info) {
    std::string name = info.param.name;
    // GoogleTest needs unique names, so two cases must not differ in punctuation alone. The cast
    // matters because isalnum is undefined for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(hand_built, decoder_stream, testing::ValuesIn(stream_cases()), case_name);

}  // namespace
