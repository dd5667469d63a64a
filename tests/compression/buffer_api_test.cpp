// The buffer functions and the size bound of the C interface: the bound
// against the inputs that reach it, exact input accounting for streams back
// to back, and output buffers that are too small. Buffers are allocated at
// exactly their capacity, so a write past it is a heap overflow under ASan.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compression/format.h"
#include "encoder_inputs.h"
#include "packed_stream.h"
#include "packed_stream.hpp"

namespace {

using bytes = std::vector<uint8_t>;
using encoder_inputs::longest_coded_literals;
using encoder_inputs::no_repeated_pairs;
using encoder_inputs::random_bytes;

// The counter is wider than a byte on purpose: a uint8_t would wrap from 255 to 0 and the loop
// would never end.
bytes all_bytes() {
    bytes v;
    for (unsigned b = 0; b < 256; ++b) v.push_back(static_cast<uint8_t>(b));
    return v;
}

// Exactly n bytes of repeating text, which gives the encoder copies to find. Whole lines of 77
// characters are added until there are enough, then the end is cut: text(100) builds 154
// characters and keeps 100. With n at 0 the loop does not run and the result is empty.
bytes text(std::size_t n) {
    const std::string line = "Creating Temporary Stadium File. Please Wait... seven views, then the sizes.\n";
    std::string s;
    while (s.size() < n) s += line;
    return bytes(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// Packs into a buffer of the full bound, so running out of room cannot be the reason for a
// failure, then trims it to the bytes written. The check is an EXPECT because an ASSERT returns
// without a value and cannot be used in a function that returns one. A failure is therefore
// recorded and the caller still goes on with the result.
bytes compressed(const bytes& in, int mode, int dictionary = 4096, int level = PACKED_DEFAULT_LEVEL) {
    bytes out(packed_compress_bound(in.size(), mode));
    std::size_t size = 0;
    EXPECT_EQ(
        packed_compress_buffer(in.data(), in.size(), out.data(), out.size(), &size, mode, dictionary, level),
        PACKED_OK);
    out.resize(size);
    return out;
}

struct bound_case {
    const char* name;
    int mode;
    bytes input;
    bool reaches_bound;  // no copy is possible: every byte is a dearest literal
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// bound_case. Without it a failing case would be shown as a dump of the raw bytes of the struct.
void PrintTo(const bound_case& c, std::ostream* out) {
    *out << c.name << " (" << c.input.size() << " bytes)";
}

// The plain TEST below uses the same suite name. The two do not clash, because the parameterized
// cases are registered with their prefix, as inputs/compress_bound.
class compress_bound : public testing::TestWithParam<bound_case> {};

// Checks the bound from both sides: no stream may be longer, and where each byte must be a literal
// the stream must be exactly that long, so the bound cannot be lowered either. One binary byte
// gives 4 + ceil(9 / 8) = 6 bytes, and three of the dearest coded ones give 4 + ceil(42 / 8) = 10.
TEST_P(compress_bound, holds_at_every_level_and_dictionary_and_is_reached_where_no_copy_is_possible) {
    const bound_case& c = GetParam();
    const std::size_t bound = packed_compress_bound(c.input.size(), c.mode);
    for (int dictionary : {1024, 4096})
        for (int level : {PACKED_MIN_LEVEL, PACKED_DEFAULT_LEVEL}) {
            // Exactly the bound: compressing into it must succeed.
            bytes out(bound);
            std::size_t size = 0;
            // An ASSERT, since size says nothing about the bound once the call has failed.
            ASSERT_EQ(packed_compress_buffer(c.input.data(), c.input.size(), out.data(), out.size(), &size,
                                             c.mode, dictionary, level),
                      PACKED_OK)
                << "dictionary " << dictionary << ", level " << level;
            EXPECT_LE(size, bound);
            if (c.reaches_bound) {
                EXPECT_EQ(size, bound) << "dictionary " << dictionary << ", level " << level;
            }
        }
}

// An input in which no pair of neighbouring bytes occurs twice leaves nothing to copy. The
// 65536-byte one is nearly the longest possible: it holds 65535 of the 65536 pairs there are.
// Random bytes may repeat a pair, so they are only held to the upper limit. The names become test
// names and must be unique, with letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    inputs, compress_bound,
    testing::Values(
        bound_case{"binary_empty", PACKED_LITERALS_BINARY, {}, true},
        bound_case{"coded_empty", PACKED_LITERALS_CODED, {}, true},
        bound_case{"binary_one_byte", PACKED_LITERALS_BINARY, {0x5a}, true},
        bound_case{"coded_one_byte", PACKED_LITERALS_CODED, {0x80}, true},
        bound_case{"binary_no_pair_twice_7", PACKED_LITERALS_BINARY, no_repeated_pairs(all_bytes(), 7), true},
        bound_case{"binary_no_pair_twice_9", PACKED_LITERALS_BINARY, no_repeated_pairs(all_bytes(), 9), true},
        bound_case{"binary_no_pair_twice_65536", PACKED_LITERALS_BINARY,
                   no_repeated_pairs(all_bytes(), 65536), true},
        bound_case{"coded_dearest_no_pair_twice_3", PACKED_LITERALS_CODED,
                   no_repeated_pairs(longest_coded_literals(), 3), true},
        bound_case{"coded_dearest_no_pair_twice_30001", PACKED_LITERALS_CODED,
                   no_repeated_pairs(longest_coded_literals(), 30001), true},
        bound_case{"binary_random", PACKED_LITERALS_BINARY, random_bytes(20000, 1), false},
        bound_case{"coded_random", PACKED_LITERALS_CODED, random_bytes(20000, 2), false},
        bound_case{"coded_text", PACKED_LITERALS_CODED, text(5000), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(compress_bound, is_zero_for_an_unknown_mode_and_saturates_instead_of_wrapping) {
    EXPECT_EQ(packed_compress_bound(100, 2), 0u);
    EXPECT_EQ(packed_compress_bound(100, -1), 0u);
    EXPECT_EQ(packed_compress_bound(SIZE_MAX, PACKED_LITERALS_BINARY), SIZE_MAX);
    // Three quarters of the range times 14 / 8 is about 1.31 times the range, so the result must
    // saturate. Half the range gives about 0.875 of it, which still fits and must not be reported
    // as saturated.
    EXPECT_EQ(packed_compress_bound(SIZE_MAX / 4 * 3, PACKED_LITERALS_CODED), SIZE_MAX);
    EXPECT_LT(packed_compress_bound(SIZE_MAX / 2, PACKED_LITERALS_CODED), SIZE_MAX);
    // 4 + ceil(9n / 8) and 4 + ceil(14n / 8) exactly, near the top of the range too.
    const std::size_t n = SIZE_MAX / 2 - 3;
    // Written as n + n / 8 because 9 * n would wrap here. n leaves a remainder of 4 when divided
    // by 8, hence the 1 that rounds up; the 4 is the fixed part of the bound.
    EXPECT_EQ(packed_compress_bound(n, PACKED_LITERALS_BINARY), n + n / 8 + 1 + 4);
}

TEST(compress_buffer, one_byte_short_is_output_too_small_and_writes_nothing_past_the_capacity) {
    for (int mode : {PACKED_LITERALS_BINARY, PACKED_LITERALS_CODED}) {
        const bytes input = text(3000);
        const std::size_t needed = compressed(input, mode).size();
        // needed - 1 is the tightest case, where everything but the last byte fits. At capacity 0
        // the vector may hand over a null pointer, which must still count as too little room and
        // not as a bad parameter.
        for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, needed / 2, needed - 1}) {
            bytes out(capacity);
            // Starts at a value the call must overwrite, so that the zero expected below cannot be
            // left over from here.
            std::size_t size = 99;
            EXPECT_EQ(packed_compress_buffer(input.data(), input.size(), out.data(), capacity, &size, mode,
                                             4096, PACKED_DEFAULT_LEVEL),
                      PACKED_OUTPUT_TOO_SMALL)
                << "capacity " << capacity;
            EXPECT_EQ(size, 0u);
        }
    }
}

// Each refused call has one thing wrong and everything else valid, so the status can only come
// from that one argument.
TEST(buffer_functions, refuse_bad_parameters_before_touching_anything) {
    const bytes input = text(100);
    bytes out(1000, 0xEE);
    std::size_t size = 0;
    struct bad {
        const char* what;
        int mode, dictionary, level;
    };
    // The parameters are ints here but 16 bits wide in the C++ interface, so the check has to come
    // before any narrowing: 65536 would turn into mode 0 and 4096 + 65536 into 4096, both of them
    // valid.
    for (const bad& b : {bad{"mode 2", 2, 4096, 9}, bad{"mode 65536, 0 once narrowed", 65536, 4096, 9},
                         bad{"dictionary 1000", 0, 1000, 9},
                         bad{"dictionary 4096 + 65536", 0, 4096 + 65536, 9}, bad{"dictionary -1", 0, -1, 9},
                         bad{"level 0", 0, 4096, 0}, bad{"level 11", 0, 4096, PACKED_MAX_LEVEL + 1}}) {
        EXPECT_EQ(packed_compress_buffer(input.data(), input.size(), out.data(), out.size(), &size, b.mode,
                                         b.dictionary, b.level),
                  PACKED_INVALID_PARAMETERS)
            << b.what;
        // The whole buffer is compared with its fill, so a single byte written before the refusal
        // would show.
        EXPECT_EQ(out, bytes(1000, 0xEE)) << b.what;
    }
    EXPECT_EQ(packed_compress_buffer(input.data(), input.size(), out.data(), out.size(), nullptr, 0, 4096, 9),
              PACKED_INVALID_PARAMETERS);
    // A null pointer is refused only together with a length or capacity above zero; the calls at
    // the end of this test pass null with 0 and succeed.
    EXPECT_EQ(packed_compress_buffer(nullptr, 1, out.data(), out.size(), &size, 0, 4096, 9),
              PACKED_INVALID_PARAMETERS);
    EXPECT_EQ(packed_compress_buffer(input.data(), input.size(), nullptr, 1, &size, 0, 4096, 9),
              PACKED_INVALID_PARAMETERS);

    // A valid stream, so that the refusals below come from the null arguments and not from the
    // data. In the first call the missing size is what counts: the last argument may be null, as
    // the final call of this test shows.
    const bytes stream = compressed(input, 0);
    EXPECT_EQ(
        packed_decompress_buffer(stream.data(), stream.size(), out.data(), out.size(), nullptr, nullptr),
        PACKED_INVALID_PARAMETERS);
    EXPECT_EQ(packed_decompress_buffer(nullptr, 1, out.data(), out.size(), &size, nullptr),
              PACKED_INVALID_PARAMETERS);
    EXPECT_EQ(packed_decompress_buffer(stream.data(), stream.size(), nullptr, 1, &size, nullptr),
              PACKED_INVALID_PARAMETERS);
    // Empty buffers given as null are fine.
    EXPECT_EQ(packed_compress_buffer(nullptr, 0, out.data(), out.size(), &size, 0, 4096, 9), PACKED_OK);
    // Unpacks the empty stream the call above left in out. size is passed by value as the stream's
    // length before the call stores the unpacked length, 0, in the same variable.
    EXPECT_EQ(packed_decompress_buffer(out.data(), size, nullptr, 0, &size, nullptr), PACKED_OK);
    EXPECT_EQ(size, 0u);
}

// Inputs whose streams end at every bit position within their last byte,
// short ones and ones long enough for the decoder's fast path.
std::vector<bytes> inputs_of_every_ending() {
    std::vector<bytes> v;
    // A binary literal takes nine bits, so as long as no copy is found each further byte moves the
    // end of the stream on by one bit within its byte, and eight lengths in a row cover all eight
    // positions.
    for (std::size_t n = 0; n <= 24; ++n) v.push_back(random_bytes(n, static_cast<uint32_t>(n)));
    for (std::size_t n : {500u, 5000u, 5001u, 5002u, 5003u}) v.push_back(text(n));
    v.push_back(encoder_inputs::runs());
    return v;
}

// The caller finds the second stream only through the count of bytes used by the first. A decoder
// that counted bytes it had merely read ahead would make the second start too late.
TEST(decompress_buffer, reports_exactly_the_input_bytes_of_each_of_two_streams_back_to_back) {
    for (int mode : {PACKED_LITERALS_BINARY, PACKED_LITERALS_CODED})
        for (const bytes& first : inputs_of_every_ending()) {
            const bytes second = text(700);
            const bytes a = compressed(first, mode), b = compressed(second, mode);
            for (const bool trailing : {false, true}) {
                bytes joined = a;
                joined.insert(joined.end(), b.begin(), b.end());
                // With these the second stream is also followed by bytes that must not be counted;
                // without them its end is the end of the buffer.
                if (trailing) joined.insert(joined.end(), {0xFF, 0x00, 0xFF, 0x13, 0x37});
                const std::string what = std::to_string(first.size()) + " bytes, mode " +
                                         std::to_string(mode) +
                                         (trailing ? ", bytes after" : ", nothing after");

                bytes out(first.size());
                std::size_t size = 0, used = 0;
                ASSERT_EQ(packed_decompress_buffer(joined.data(), joined.size(), out.data(), out.size(),
                                                   &size, &used),
                          PACKED_OK)
                    << what;
                EXPECT_EQ(out, first) << what;
                // An ASSERT, because used is the offset at which the second stream is read next.
                ASSERT_EQ(used, a.size()) << what;

                bytes out2(second.size());
                // used is both input and result here: the pointer and the length are worked out
                // from the old value before the call stores the new one.
                ASSERT_EQ(packed_decompress_buffer(joined.data() + used, joined.size() - used, out2.data(),
                                                   out2.size(), &size, &used),
                          PACKED_OK)
                    << what;
                EXPECT_EQ(out2, second) << what;
                EXPECT_EQ(used, b.size()) << what;
            }
        }
}

// Tries each capacity from nothing to the full size, so the buffer ends at every possible place
// within literals and copies alike. The runs are appended for the sake of long copies.
TEST(decompress_buffer, too_small_an_output_is_a_distinct_status_with_the_whole_tokens_that_fit) {
    for (int mode : {PACKED_LITERALS_BINARY, PACKED_LITERALS_CODED}) {
        bytes input = text(1200);
        const bytes runs = encoder_inputs::runs();
        input.insert(input.end(), runs.begin(), runs.end());
        const bytes stream = compressed(input, mode);
        for (std::size_t capacity = 0; capacity <= input.size(); ++capacity) {
            bytes out(capacity);
            std::size_t size = 0, used = 0;
            const int got =
                packed_decompress_buffer(stream.data(), stream.size(), out.data(), capacity, &size, &used);
            if (capacity == input.size()) {
                EXPECT_EQ(got, PACKED_OK);
                EXPECT_EQ(out, input);
                continue;
            }
            // The four checks from here on describe a partial result. They stop the test at the
            // first failure, since size is used as a length in the comparison below.
            ASSERT_EQ(got, PACKED_OUTPUT_TOO_SMALL) << "capacity " << capacity;
            ASSERT_LE(size, capacity);
            // A copy is at most 518 bytes: what is missing is less than one token.
            ASSERT_GT(size + packed_internal::format::MAX_COPY_LENGTH, capacity);
            // For a capacity of 600 the check above demands at least 83 bytes, as 83 + 518 is 601;
            // whatever was delivered must be the true beginning of the input.
            ASSERT_TRUE(
                std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(size), input.begin()))
                << "capacity " << capacity;
            ASSERT_LT(used, stream.size());
        }
    }
}

TEST(decompress_buffer, agrees_with_the_callback_decoder_on_damage) {
    const bytes input = text(900);
    for (int mode : {PACKED_LITERALS_BINARY, PACKED_LITERALS_CODED}) {
        const bytes stream = compressed(input, mode, 1024);
        std::vector<bytes> damaged;
        // Every shorter prefix of the stream, from the empty one to the one that lacks only its
        // last byte.
        for (std::size_t n = 0; n < stream.size(); ++n)
            damaged.emplace_back(stream.begin(), stream.begin() + n);
        // Steps of three reach each byte two or three times and go through all eight bit positions
        // every 24 bits. Bit 9, for instance, flips mask 2 in byte 1.
        for (std::size_t bit = 0; bit < stream.size() * 8; bit += 3) {
            damaged.push_back(stream);
            damaged.back()[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        }
        for (const bytes& d : damaged) {
            const packed::result expected = packed::decompress_bytes(d);
            // Room for exactly what the callback decoder delivered. If the buffer decoder produced
            // more before it noticed the damage, it would report too little room instead and the
            // statuses would differ.
            bytes out(expected.bytes.size());
            std::size_t size = 0;
            const int got =
                packed_decompress_buffer(d.data(), d.size(), out.data(), out.size(), &size, nullptr);
            ASSERT_EQ(got, static_cast<int>(expected.code)) << d.size() << " bytes";
            out.resize(size);
            ASSERT_EQ(out, expected.bytes) << d.size() << " bytes";
        }
    }
}

TEST(decompress_bytes, stops_at_the_output_cap_with_the_first_bytes_whatever_the_chunking) {
    const bytes input = text(3000);
    const bytes stream = packed::compress_bytes(input, packed::LITERALS_CODED).bytes;
    for (const uint16_t chunk : {uint16_t{1}, uint16_t{7}, uint16_t{UINT16_MAX}}) {
        // Unlike the buffer function, which stops after the last whole token that fits, this one
        // fills the cap to the byte: a cap of 2999 gives 2999 of the 3000 bytes, even if it falls
        // inside a copy.
        for (const std::size_t cap : {std::size_t{0}, std::size_t{1}, std::size_t{2999}}) {
            const packed::result r = packed::decompress_bytes(stream, cap, chunk);
            EXPECT_EQ(r.code, packed::status::output_too_small) << "cap " << cap << ", chunk " << chunk;
            EXPECT_EQ(r.bytes, bytes(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(cap)));
        }
        const packed::result whole = packed::decompress_bytes(stream, input.size(), chunk);
        EXPECT_EQ(whole.code, packed::status::ok);
        EXPECT_EQ(whole.bytes, input);
    }
}

TEST(status_text, names_every_status_in_both_interfaces_and_no_unknown_one) {
    std::vector<std::string> seen;
    // Relies on the statuses being consecutive with PACKED_NEEDS_ROOM the last. One added after it
    // is not visited by this loop, but once it has a text the check for an unknown status below
    // fails and points here.
    for (int s = PACKED_OK; s <= PACKED_NEEDS_ROOM; ++s) {
        const std::string text = packed_status_text(s);
        EXPECT_EQ(text, packed::status_text(static_cast<packed::status>(s)));
        EXPECT_NE(text, "unknown status") << s;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), text), 0) << text;
        seen.push_back(text);
    }
    EXPECT_STREQ(packed_status_text(PACKED_NEEDS_ROOM + 1), "unknown status");
    EXPECT_STREQ(packed_status_text(-1), "unknown status");
    EXPECT_NE(std::string(packed_status_text(PACKED_INVALID_PARAMETERS)).find("level"), std::string::npos);
}

TEST(version, of_the_library_is_that_of_its_header) {
    EXPECT_STREQ(packed_version(), PACKED_STREAM_VERSION);
    EXPECT_EQ(std::to_string(PACKED_STREAM_VERSION_MAJOR) + "." +
                  std::to_string(PACKED_STREAM_VERSION_MINOR) + "." +
                  std::to_string(PACKED_STREAM_VERSION_PATCH),
              PACKED_STREAM_VERSION);
    // Callers may size their work areas by the header's constants or by these functions, so both
    // must give the same figure.
    EXPECT_EQ(packed_compress_work_bytes(), std::size_t{PACKED_COMPRESS_WORK_BYTES});
    EXPECT_EQ(packed_decompress_work_bytes(), std::size_t{PACKED_DECOMPRESS_WORK_BYTES});
    EXPECT_EQ(packed_encoder_work_bytes(), std::size_t{PACKED_ENCODER_WORK_BYTES});
    EXPECT_EQ(packed_decoder_work_bytes(), std::size_t{PACKED_DECODER_WORK_BYTES});
    // The number reads back as the version: two decimal digits each for minor and patch.
    const unsigned number = packed_version_number();
    EXPECT_EQ(number, unsigned{PACKED_STREAM_VERSION_NUMBER});
    // A number of 10203 would read back as 1.2.3: 10203 / 10000 is 1, 102 % 100 is 2 and 10203 %
    // 100 is 3. This holds only while minor and patch stay below 100.
    EXPECT_EQ(std::to_string(number / 10000) + "." + std::to_string(number / 100 % 100) + "." +
                  std::to_string(number % 100),
              PACKED_STREAM_VERSION);
}

}  // namespace
