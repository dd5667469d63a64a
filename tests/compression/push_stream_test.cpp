// The push encoder and decoder against the buffer functions: the same
// stream and the same bytes whatever the pieces, exact input accounting for
// streams back to back, every cut of a stream, and read callbacks that fail.
// Every piece of output room is allocated at exactly its size, so a write
// past it is a heap overflow under ASan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "encoder_inputs.h"
#include "packed_stream.h"
#include "packed_stream.hpp"
#include "tests/support/reference_decoder.h"

namespace {

using bytes = std::vector<uint8_t>;
using encoder_inputs::picture;
using encoder_inputs::random_bytes;

// Piece sizes: a fixed size, or (0) random sizes from 1 to 9000.
class pieces {
  public:
    // The seed counts only when size is 0. The engine's sequence is fixed by the C++ standard but
    // the distribution's is not, so random sizes repeat with one standard library and may differ
    // with another.
    pieces(std::size_t size, uint32_t seed) : size_(size), rng_(seed) {}
    std::size_t next() {
        return size_ != 0 ? size_ : std::uniform_int_distribution<std::size_t>(1, 9000)(rng_);
    }

  private:
    std::size_t size_;
    std::mt19937 rng_;
};

// What a whole run of calls came to: status is that of the last call, and out is the output of all
// of them joined.
struct outcome {
    int status = -1;
    bytes out;
    std::size_t in_used = 0;  // over all calls
};

// A work area at an odd address.
struct work_area {
    // One byte more than asked for, because get() skips the first. The vector's block starts at an
    // aligned address, so the next byte is at an odd one.
    explicit work_area(std::size_t n) : area(n + 1) {}
    void* get() { return area.data() + 1; }
    bytes area;
};

using run_fn = int (*)(void*, const uint8_t*, size_t, size_t*, uint8_t*, size_t, size_t*, int);

// Drives a push call over `in`, checking each call keeps its contract.
outcome drive(run_fn run, void* work, const bytes& in, pieces in_pieces, pieces out_pieces) {
    // The loop ends on a final status, on a broken count, or after three calls in a row that
    // neither take nor write a byte. The last case keeps a stuck coder from hanging the test: the
    // status is then still an unfinished one, which the callers' checks reject.
    outcome r;
    std::size_t at = 0;
    bool finish = false;  // once said, for every later call, with all the rest
    for (int idle = 0; idle < 3;) {
        // Once the end has been announced, the piece is everything left, so a later call never
        // offers less than the announcement covered.
        const std::size_t piece = finish ? in.size() - at : std::min(in_pieces.next(), in.size() - at);
        // Set together with the piece that reaches the end, not in an extra call after it. An
        // empty input therefore says finish on its first call, with a piece of 0.
        finish = at + piece == in.size();
        bytes room(out_pieces.next());
        // Starting at 99 rather than 0 lets a call that sets neither count show up as over the
        // limit whenever the piece or the room is smaller than that.
        std::size_t used = 99, written = 99;
        r.status =
            run(work, in.data() + at, piece, &used, room.data(), room.size(), &written, finish ? 1 : 0);
        EXPECT_LE(used, piece);
        EXPECT_LE(written, room.size());
        // EXPECT_LE does not stop the test, so the loop must be left here before a wrong count
        // moves past the end of in or room.
        if (used > piece || written > room.size()) break;
        // Only the bytes taken are passed over. If 3 of a piece of 7 are used, the next call
        // begins 3 further on and is offered the other 4 again.
        at += used;
        r.in_used += used;
        r.out.insert(r.out.end(), room.begin(), room.begin() + static_cast<std::ptrdiff_t>(written));
        // The two unfinished statuses must be true to their word: input may be asked for only when
        // the piece is used up and more can follow, and room only when the room is full.
        if (r.status == PACKED_NEEDS_INPUT) {
            EXPECT_EQ(used, piece) << "needs input, but input was left";
            EXPECT_FALSE(finish) << "needs input after the input was said to end";
        } else if (r.status == PACKED_NEEDS_ROOM) {
            EXPECT_EQ(written, room.size()) << "needs room, but room was left";
        } else {
            // Every other status is final, PACKED_OK as much as a failure.
            break;
        }
        idle = used == 0 && written == 0 ? idle + 1 : 0;
    }
    return r;
}

// The run call takes no mode, dictionary or level, so the start call must leave them in the work
// area, which has to stay in place and untouched until drive returns.
outcome push_compress(const bytes& input, int mode, int dictionary, int level, pieces in, pieces out) {
    work_area work(packed_encoder_work_bytes());
    EXPECT_EQ(packed_encoder_start(work.get(), mode, dictionary, level), PACKED_OK);
    return drive(packed_encoder_run, work.get(), input, in, out);
}

// Nothing but the work area is passed to start: the literal mode and dictionary size come from the
// stream's own two header bytes.
outcome push_decompress(const bytes& stream, pieces in, pieces out) {
    work_area work(packed_decoder_work_bytes());
    EXPECT_EQ(packed_decoder_start(work.get()), PACKED_OK);
    return drive(packed_decoder_run, work.get(), stream, in, out);
}

bytes buffer_compress(const bytes& input, int mode, int dictionary, int level) {
    // The bound is computed from the length and the mode alone, before anything is compressed, and
    // the buffer is then cut down to the length the encoder reports.
    bytes out(packed_compress_bound(input.size(), mode));
    std::size_t n = 0;
    EXPECT_EQ(packed_compress_buffer(input.data(), input.size(), out.data(), out.size(), &n, mode, dictionary,
                                     level),
              PACKED_OK);
    out.resize(n);
    return out;
}

// Runs, text, a picture and noise; past two input buffers, so that the
// encoder slides its input several times.
bytes mixed_input() {
    bytes v(5000, 7);
    // The line is 48 bytes long, so the loop below adds 146 of them to the 5000 equal bytes and
    // stops at 12008.
    const std::string line = "Creating Temporary Stadium File. Please Wait...\n";
    while (v.size() < 12000) v.insert(v.end(), line.begin(), line.end());
    const bytes pic = picture(320, 30, 3);
    v.insert(v.end(), pic.begin(), pic.end());
    // A fixed seed keeps the input the same from call to call, which the tests rely on when they
    // call mixed_input more than once.
    const bytes noise = random_bytes(3000, 4);
    v.insert(v.end(), noise.begin(), noise.end());
    return v;
}

struct piece_case {
    const char* name;
    std::size_t size;  // 0: random sizes
};
// 4095 and 4096 are one less than the largest dictionary and exactly its size; 1 forces a stop
// after every byte on both sides.
const piece_case PIECES[] = {{"1", 1},       {"2", 2},         {"7", 7},     {"4095", 4095},
                             {"4096", 4096}, {"65536", 65536}, {"random", 0}};

struct table_case {
    piece_case piece;
    int mode;
    int dictionary;
};

// Seven piece sizes, two literal modes and three dictionaries make 42 cases.
std::vector<table_case> table() {
    std::vector<table_case> v;
    for (const auto& p : PIECES)
        for (int mode : {PACKED_LITERALS_BINARY, PACKED_LITERALS_CODED})
            for (int dictionary : {1024, 2048, 4096}) v.push_back({p, mode, dictionary});
    return v;
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// table_case. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const table_case& c, std::ostream* out) {
    *out << "pieces " << c.piece.name << ", literal mode " << c.mode << ", dictionary " << c.dictionary;
}

class push_table : public testing::TestWithParam<table_case> {};

TEST_P(push_table, gives_the_buffer_functions_stream_and_bytes) {
    const auto& c = GetParam();
    const bytes input = mixed_input();
    const bytes expected = buffer_compress(input, c.mode, c.dictionary, PACKED_DEFAULT_LEVEL);

    // Different seeds for input and output, so that the random sizes on the two sides do not run
    // in step.
    const outcome packed = push_compress(input, c.mode, c.dictionary, PACKED_DEFAULT_LEVEL,
                                         pieces(c.piece.size, 1), pieces(c.piece.size, 2));
    ASSERT_EQ(packed.status, PACKED_OK);
    EXPECT_EQ(packed.in_used, input.size());
    // Compared inside EXPECT_TRUE so that a mismatch prints this message and not the contents of
    // two long vectors.
    EXPECT_TRUE(packed.out == expected) << "the push encoder's stream differs from the buffer function's";

    // Bytes after the stream stay untaken.
    bytes stream = expected;
    // The finish flag covers these three bytes too, so the decoder must stop by the end marker and
    // leave them out of its count.
    stream.insert(stream.end(), {0xFF, 0x00, 0x12});
    const outcome unpacked = push_decompress(stream, pieces(c.piece.size, 3), pieces(c.piece.size, 4));
    ASSERT_EQ(unpacked.status, PACKED_OK);
    EXPECT_EQ(unpacked.in_used, expected.size());
    EXPECT_TRUE(unpacked.out == input) << "the push decoder's bytes differ from the input";
}

INSTANTIATE_TEST_SUITE_P(pieces_modes_dictionaries, push_table, testing::ValuesIn(table()),
                         [](const testing::TestParamInfo<table_case>& info) {
                             // googletest allows only letters, digits and underscores here, and
                             // each name must be unique. Piece, mode and dictionary together
                             // ensure that, as in pieces_4096_coded_2048.
                             return std::string("pieces_") + info.param.piece.name +
                                    (info.param.mode == PACKED_LITERALS_CODED ? "_coded_" : "_binary_") +
                                    std::to_string(info.param.dictionary);
                         });

// A random block repeated back to back: every copy reaches back exactly the
// dictionary size, also the first ones after the decoder's window has moved
// its history to the front.
struct far_copy_case {
    const char* name;
    int dictionary;
    std::size_t piece;  // 0: random sizes
};
const far_copy_case FAR_COPY_CASES[] = {
    {"1024_pieces_1", 1024, 1},         {"1024_random", 1024, 0},         {"2048_pieces_7", 2048, 7},
    {"2048_pieces_65536", 2048, 65536}, {"4096_pieces_4096", 4096, 4096}, {"4096_random", 4096, 0},
};

class push_far_copies : public testing::TestWithParam<far_copy_case> {};

TEST_P(push_far_copies, reach_the_whole_dictionary) {
    const auto& c = GetParam();
    const bytes block = random_bytes(static_cast<std::size_t>(c.dictionary), 61);
    bytes input;
    while (input.size() < 40000) input.insert(input.end(), block.begin(), block.end());
    const bytes stream = buffer_compress(input, PACKED_LITERALS_BINARY, c.dictionary, 5);
    ASSERT_LT(stream.size(), 2 * block.size()) << "the repeats were not taken as copies";
    const outcome r = push_decompress(stream, pieces(c.piece, 71), pieces(c.piece, 72));
    ASSERT_EQ(r.status, PACKED_OK);
    EXPECT_TRUE(r.out == input);
}

INSTANTIATE_TEST_SUITE_P(dictionaries, push_far_copies, testing::ValuesIn(FAR_COPY_CASES),
                         [](const testing::TestParamInfo<far_copy_case>& info) { return info.param.name; });

// Literals only, each of the dearest in coded mode: the most output a block
// can make, which the push encoder must hold.
bytes dearest_literals(std::size_t n) {
    return encoder_inputs::no_repeated_pairs(encoder_inputs::longest_coded_literals(), n);
}

// The best level folds the copies inside a run of one byte value out of
// its parse and writes them in one go, with the tokens up to where the
// paths meet: with the dearest literals after the run, they must still fit
// the output the push encoder holds for a block. Up to about a megabyte of
// run (2,048 longest copies) every copy is folded, and a commit across the
// fold must stop where the block's bits would run out; past that the number
// of folded copies is capped.
struct long_run_case {
    const char* name;
    std::size_t run;
    std::size_t tail;  // dearest coded literals after the run
};
const long_run_case LONG_RUN_CASES[] = {
    {"run_600000", 600'000, 6000},    {"run_1000000", 1'000'000, 6000}, {"run_1040000", 1'040'000, 6000},
    {"run_1060000", 1'060'000, 6000}, {"run_2200000", 2'200'000, 6000},
};

class push_long_run : public testing::TestWithParam<long_run_case> {};

TEST_P(push_long_run, holds_the_best_levels_folded_copies) {
    const auto& c = GetParam();
    bytes input = picture(320, 5, 163);
    input.insert(input.end(), c.run, 0);
    const bytes tail = dearest_literals(c.tail);
    input.insert(input.end(), tail.begin(), tail.end());
    const bytes expected = buffer_compress(input, PACKED_LITERALS_CODED, 4096, PACKED_MAX_LEVEL);
    const outcome packed = push_compress(input, PACKED_LITERALS_CODED, 4096, PACKED_MAX_LEVEL,
                                         pieces(65536, 1), pieces(4096, 2));
    ASSERT_EQ(packed.status, PACKED_OK);
    EXPECT_TRUE(packed.out == expected) << "the push encoder's stream differs from the buffer function's";
}

INSTANTIATE_TEST_SUITE_P(lengths, push_long_run, testing::ValuesIn(LONG_RUN_CASES),
                         [](const testing::TestParamInfo<long_run_case>& info) { return info.param.name; });

// Every level's streams, in random pieces, and the work-area form of the
// buffer function.
TEST(push_encoder, matches_every_level_and_the_work_area_form) {
    // Shared by both inputs and all levels, so the work-area form also runs over what the call
    // before it left behind.
    work_area work(packed_compress_work_bytes());
    for (const bytes& input : {mixed_input(), dearest_literals(20000)})
        for (int level = PACKED_MIN_LEVEL; level <= PACKED_MAX_LEVEL; ++level) {
            const bytes expected = buffer_compress(input, PACKED_LITERALS_CODED, 2048, level);
            // The level doubles as the seed of the input pieces, which gives every level its own
            // cuts.
            const outcome packed =
                push_compress(input, PACKED_LITERALS_CODED, 2048, level, pieces(0, level), pieces(0, 9));
            ASSERT_EQ(packed.status, PACKED_OK) << "level " << level;
            EXPECT_TRUE(packed.out == expected) << "level " << level;

            // Exactly the stream's size and no more: the function must succeed without the slack
            // of packed_compress_bound.
            bytes out(expected.size());
            std::size_t n = 0;
            EXPECT_EQ(packed_compress_buffer_work(input.data(), input.size(), out.data(), out.size(), &n,
                                                  work.get(), PACKED_LITERALS_CODED, 2048, level),
                      PACKED_OK);
            EXPECT_TRUE(out == expected && n == expected.size()) << "level " << level;
        }
    const bytes input = mixed_input();
    // Starts at 1 so that the check for 0 below proves the refused call wrote it.
    std::size_t n = 1;
    bytes out(16);
    EXPECT_EQ(packed_compress_buffer_work(input.data(), 10, out.data(), out.size(), &n, nullptr,
                                          PACKED_LITERALS_BINARY, 4096, 9),
              PACKED_INVALID_PARAMETERS);
    EXPECT_EQ(n, 0u);
    // A real work area this time, so the 16 bytes of room are the only thing wrong.
    EXPECT_EQ(packed_compress_buffer_work(input.data(), input.size(), out.data(), out.size(), &n, work.get(),
                                          PACKED_LITERALS_BINARY, 4096, 9),
              PACKED_OUTPUT_TOO_SMALL);
}

TEST(push_encoder, refuses_bad_parameters_and_input_after_the_end) {
    work_area work(packed_encoder_work_bytes());
    EXPECT_EQ(packed_encoder_start(nullptr, 0, 4096, 9), PACKED_INVALID_PARAMETERS);
    EXPECT_EQ(packed_encoder_start(work.get(), 2, 4096, 9), PACKED_INVALID_PARAMETERS);
    // The low 16 bits of 0x10000 are zero, so a mode narrowed to uint16_t before the check would
    // pass for 0.
    EXPECT_EQ(packed_encoder_start(work.get(), 0x10000, 4096, 9), PACKED_INVALID_PARAMETERS);
    EXPECT_EQ(packed_encoder_start(work.get(), 0, 4095, 9), PACKED_INVALID_PARAMETERS);
    EXPECT_EQ(packed_encoder_start(work.get(), 0, 4096, 11), PACKED_INVALID_PARAMETERS);
    std::size_t used = 0, written = 0;
    uint8_t out[16];
    const uint8_t in[1] = {1};
    EXPECT_EQ(packed_encoder_run(work.get(), nullptr, 0, &used, out, sizeof out, &written, 1),
              PACKED_INVALID_PARAMETERS)
        << "a failed start leaves no stream to run";

    ASSERT_EQ(packed_encoder_start(work.get(), 0, 4096, 9), PACKED_OK);
    // A null input is accepted when its length is 0, and the finish flag alone then closes the
    // stream. Of the 4 bytes written, 2 are the header.
    EXPECT_EQ(packed_encoder_run(work.get(), nullptr, 0, &used, out, sizeof out, &written, 1), PACKED_OK);
    EXPECT_EQ(written, 4u) << "the header and the end marker";
    // One more byte after the end is refused and not taken, but the finished stream is not spoilt
    // by it: the empty call that follows still gives PACKED_OK and writes nothing.
    EXPECT_EQ(packed_encoder_run(work.get(), in, 1, &used, out, sizeof out, &written, 1),
              PACKED_INVALID_PARAMETERS);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(packed_encoder_run(work.get(), nullptr, 0, &used, out, sizeof out, &written, 1), PACKED_OK);
    EXPECT_EQ(written, 0u);
}

TEST(push_decoder, splits_three_streams_back_to_back) {
    const bytes a = buffer_compress(mixed_input(), PACKED_LITERALS_BINARY, 4096, 9);
    // A stream of no data in the middle, so that the decoder must also find an end that comes
    // right after the header.
    const bytes b = buffer_compress({}, PACKED_LITERALS_CODED, 1024, 1);
    const bytes c = buffer_compress(random_bytes(700, 5), PACKED_LITERALS_CODED, 2048, 10);
    bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    all.insert(all.end(), c.begin(), c.end());

    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{0}}) {
        std::size_t at = 0;
        for (const bytes* s : {&a, &b, &c}) {
            // Everything from here on is offered, the later streams included. Only in_used tells
            // where the next one begins, so a count off by one byte would make the next decode
            // start in the wrong place.
            const bytes rest(all.begin() + static_cast<std::ptrdiff_t>(at), all.end());
            const outcome r = push_decompress(rest, pieces(piece, 6), pieces(piece, 7));
            ASSERT_EQ(r.status, PACKED_OK) << "piece " << piece << " at " << at;
            EXPECT_EQ(r.in_used, s->size()) << "piece " << piece << " at " << at;
            at += r.in_used;
        }
        EXPECT_EQ(at, all.size());
    }
}

// Headers cut short or holding values the format does not define: a
// stream of one byte has ended early, whatever the byte.
TEST(push_decoder, judges_short_and_bad_headers_as_the_buffer_decoder) {
    // In order: nothing at all, two lone bytes, a mode above 1, dictionary codes just below and
    // just above the valid 4 to 6, and a good header with nothing after it.
    const bytes cases[] = {{}, {0xBB}, {0x00}, {0x02, 0x04}, {0x00, 0x03}, {0x01, 0x07}, {0x00, 0x04}};
    for (const bytes& c : cases) {
        uint8_t out[1];
        std::size_t n = 0;
        // The expected status is taken from the buffer decoder and not written down here. No room
        // is needed, as none of these inputs holds a token.
        const int expected = packed_decompress_buffer(c.data(), c.size(), out, 0, &n, nullptr);
        for (const std::size_t piece : {std::size_t{1}, std::size_t{16}}) {
            const outcome r = push_decompress(c, pieces(piece, 1), pieces(piece, 2));
            EXPECT_EQ(r.status, expected) << testing::PrintToString(c) << " piece " << piece;
        }
    }
}

// The stream cut at every byte: PACKED_INPUT_ENDED with the whole tokens
// the buffer decoder gives, in one piece and byte by byte; the dry run says
// the same.
TEST(push_decoder, gives_every_whole_token_of_a_cut_stream) {
    for (int mode : {PACKED_LITERALS_BINARY, PACKED_LITERALS_CODED}) {
        bytes input = random_bytes(150, 8);
        // A run is written as copies, so losing one token at a cut can cost many bytes of output,
        // not just one.
        const bytes run(600, 'x');
        input.insert(input.end(), run.begin(), run.end());
        input.insert(input.end(), input.begin(), input.begin() + 100);
        const bytes stream = buffer_compress(input, mode, 1024, 9);
        // Stops before the full length, since the uncut stream would end with PACKED_OK. A cut of
        // 0 is an empty input and counts as ended early too.
        for (std::size_t cut = 0; cut < stream.size(); ++cut) {
            const bytes part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
            bytes out(input.size());
            std::size_t n = 0, used = 0;
            ASSERT_EQ(packed_decompress_buffer(part.data(), part.size(), out.data(), out.size(), &n, &used),
                      PACKED_INPUT_ENDED);
            out.resize(n);
            for (const std::size_t piece : {std::size_t{1}, std::size_t{65536}}) {
                // With one byte of room the decoder has to break off inside a copy and go on with
                // it in the next call, and the joined output must not show it.
                const outcome r = push_decompress(part, pieces(piece, 1), pieces(piece, 2));
                EXPECT_EQ(r.status, PACKED_INPUT_ENDED) << "cut " << cut << " piece " << piece;
                EXPECT_TRUE(r.out == out) << "cut " << cut << " piece " << piece;
            }
            std::size_t size = 0, size_used = 0;
            // The dry run gets the same cut input but no output buffer, and must still count the
            // bytes and the input used exactly as the real decoding did.
            EXPECT_EQ(packed_decompressed_size(part.data(), part.size(), &size, &size_used),
                      PACKED_INPUT_ENDED);
            EXPECT_EQ(size, n) << "cut " << cut;
            EXPECT_EQ(size_used, used) << "cut " << cut;
        }
    }
}

// A work area the run calls did not start themselves: refused as invalid,
// with nothing taken, written or changed in it, whatever it holds.
enum class area_kind { zeros, junk_a5, junk_ff, other_kind, failed_start };
struct area_case {
    const char* name;
    area_kind kind;
    bool encoder;  // the run call given the area: the encoder's, or the decoder's
    std::size_t input_bytes;
};
const area_case AREA_CASES[] = {
    {"encoder_zeros", area_kind::zeros, true, 0},
    {"encoder_zeros_with_input", area_kind::zeros, true, 5},
    {"encoder_junk_a5", area_kind::junk_a5, true, 0},
    {"encoder_junk_ff", area_kind::junk_ff, true, 5},
    {"encoder_given_a_decoder", area_kind::other_kind, true, 5},
    {"encoder_after_a_failed_start", area_kind::failed_start, true, 0},
    {"decoder_zeros", area_kind::zeros, false, 0},
    {"decoder_zeros_with_input", area_kind::zeros, false, 5},
    {"decoder_junk_a5", area_kind::junk_a5, false, 5},
    {"decoder_junk_ff", area_kind::junk_ff, false, 0},
    {"decoder_given_an_encoder", area_kind::other_kind, false, 5},
};

class unstarted_area : public testing::TestWithParam<area_case> {};

TEST_P(unstarted_area, gives_invalid_parameters_and_touches_nothing) {
    const auto& c = GetParam();
    // Room for either layout, at an odd address.
    work_area work(std::max(packed_encoder_work_bytes(), packed_decoder_work_bytes()));
    switch (c.kind) {
        case area_kind::zeros:
            break;
        case area_kind::junk_a5:
            std::fill(work.area.begin(), work.area.end(), uint8_t{0xA5});
            break;
        case area_kind::junk_ff:
            std::fill(work.area.begin(), work.area.end(), uint8_t{0xFF});
            break;
        case area_kind::other_kind:
            if (c.encoder)
                ASSERT_EQ(packed_decoder_start(work.get()), PACKED_OK);
            else
                ASSERT_EQ(packed_encoder_start(work.get(), PACKED_LITERALS_BINARY, 4096, 9), PACKED_OK);
            break;
        case area_kind::failed_start: {
            // A stream run to its end, then a start that fails: the old
            // stream's end is not what the next run reports.
            ASSERT_EQ(packed_encoder_start(work.get(), PACKED_LITERALS_BINARY, 4096, 9), PACKED_OK);
            uint8_t room[16];
            std::size_t used = 0, written = 0;
            ASSERT_EQ(packed_encoder_run(work.get(), nullptr, 0, &used, room, sizeof room, &written, 1),
                      PACKED_OK);
            ASSERT_EQ(packed_encoder_start(work.get(), PACKED_LITERALS_BINARY, 4096, 11),
                      PACKED_INVALID_PARAMETERS);
            break;
        }
    }
    const bytes before = work.area;
    const uint8_t in[5] = {0x00, 0x0C, 0x41, 0x42, 0x43};
    bytes out(64, 0x5A);
    const run_fn run = c.encoder ? packed_encoder_run : packed_decoder_run;
    for (const int finish : {0, 1}) {
        std::size_t used = 99, written = 99;
        EXPECT_EQ(run(work.get(), c.input_bytes != 0 ? in : nullptr, c.input_bytes, &used, out.data(),
                      out.size(), &written, finish),
                  PACKED_INVALID_PARAMETERS)
            << "finish " << finish;
        EXPECT_EQ(used, 0u);
        EXPECT_EQ(written, 0u);
    }
    EXPECT_TRUE(out == bytes(64, 0x5A)) << "output written";
    EXPECT_TRUE(work.area == before) << "the work area changed";
}

INSTANTIATE_TEST_SUITE_P(kinds, unstarted_area, testing::ValuesIn(AREA_CASES),
                         [](const testing::TestParamInfo<area_case>& info) { return info.param.name; });

// Null pointers to a started stream's run call: refused, and the stream
// goes on as if the call had not been made.
enum class null_arg { in, out, in_used, out_written };
struct null_case {
    const char* name;
    null_arg which;
    bool encoder;
};
const null_case NULL_CASES[] = {
    {"encoder_in", null_arg::in, true},
    {"encoder_out", null_arg::out, true},
    {"encoder_in_used", null_arg::in_used, true},
    {"encoder_out_written", null_arg::out_written, true},
    {"decoder_in", null_arg::in, false},
    {"decoder_out", null_arg::out, false},
    {"decoder_in_used", null_arg::in_used, false},
    {"decoder_out_written", null_arg::out_written, false},
};

class null_argument : public testing::TestWithParam<null_case> {};

TEST_P(null_argument, is_refused_and_the_stream_goes_on) {
    const auto& c = GetParam();
    const bytes input = random_bytes(2000, 51);
    const bytes stream = buffer_compress(input, PACKED_LITERALS_BINARY, 2048, 6);
    const bytes& given = c.encoder ? input : stream;
    const bytes& expected = c.encoder ? stream : input;
    work_area work(packed_encoder_work_bytes());
    if (c.encoder)
        ASSERT_EQ(packed_encoder_start(work.get(), PACKED_LITERALS_BINARY, 2048, 6), PACKED_OK);
    else
        ASSERT_EQ(packed_decoder_start(work.get()), PACKED_OK);
    const run_fn run = c.encoder ? packed_encoder_run : packed_decoder_run;

    bytes out(16);
    std::size_t used = 99, written = 99;
    const int status =
        run(work.get(), c.which == null_arg::in ? nullptr : given.data(), 10,
            c.which == null_arg::in_used ? nullptr : &used, c.which == null_arg::out ? nullptr : out.data(),
            out.size(), c.which == null_arg::out_written ? nullptr : &written, 1);
    EXPECT_EQ(status, PACKED_INVALID_PARAMETERS);
    if (c.which != null_arg::in_used) {
        EXPECT_EQ(used, 0u);
    }
    if (c.which != null_arg::out_written) {
        EXPECT_EQ(written, 0u);
    }

    const outcome r = drive(run, work.get(), given, pieces(100, 1), pieces(100, 2));
    EXPECT_EQ(r.status, PACKED_OK);
    EXPECT_TRUE(r.out == expected);
}

INSTANTIATE_TEST_SUITE_P(arguments, null_argument, testing::ValuesIn(NULL_CASES),
                         [](const testing::TestParamInfo<null_case>& info) { return info.param.name; });

TEST(push_calls, a_refused_area_starts_as_usual) {
    work_area work(packed_encoder_work_bytes());
    std::fill(work.area.begin(), work.area.end(), uint8_t{0xA5});
    const bytes input = random_bytes(300, 12);
    ASSERT_EQ(packed_encoder_start(work.get(), PACKED_LITERALS_CODED, 1024, 5), PACKED_OK);
    const outcome packed = drive(packed_encoder_run, work.get(), input, pieces(7, 1), pieces(5, 2));
    ASSERT_EQ(packed.status, PACKED_OK);
    EXPECT_TRUE(packed.out == buffer_compress(input, PACKED_LITERALS_CODED, 1024, 5));
    // The same area, now a decoder's.
    ASSERT_EQ(packed_decoder_start(work.get()), PACKED_OK);
    const outcome unpacked = drive(packed_decoder_run, work.get(), packed.out, pieces(3, 3), pieces(11, 4));
    ASSERT_EQ(unpacked.status, PACKED_OK);
    EXPECT_TRUE(unpacked.out == input);
}

// Each time the decoder asks for input it has written every token whole in
// what it was given: exactly the independent decoder's bytes of that
// prefix, whether the room ran out on the way or not. Pieces of 8 bytes
// and more reach the fast loop.
struct prefix_case {
    const char* name;
    int mode;
    int dictionary;
    std::size_t piece;
    std::size_t room;  // output room of each call (0: more than the whole output)
};
const prefix_case PREFIX_CASES[] = {
    {"binary_1024_pieces_1", PACKED_LITERALS_BINARY, 1024, 1, 0},
    {"binary_4096_pieces_3", PACKED_LITERALS_BINARY, 4096, 3, 0},
    {"coded_2048_pieces_1", PACKED_LITERALS_CODED, 2048, 1, 0},
    {"coded_4096_pieces_9", PACKED_LITERALS_CODED, 4096, 9, 0},
    {"binary_2048_pieces_40", PACKED_LITERALS_BINARY, 2048, 40, 0},
    {"coded_1024_pieces_700", PACKED_LITERALS_CODED, 1024, 700, 0},
    {"binary_4096_pieces_9_room_5", PACKED_LITERALS_BINARY, 4096, 9, 5},
    {"coded_2048_pieces_1_room_1", PACKED_LITERALS_CODED, 2048, 1, 1},
    {"coded_4096_pieces_700_room_600", PACKED_LITERALS_CODED, 4096, 700, 600},
};

class decoder_prefix : public testing::TestWithParam<prefix_case> {};

TEST_P(decoder_prefix, writes_every_whole_token_before_asking_for_input) {
    const auto& c = GetParam();
    bytes input = random_bytes(400, 21);
    input.insert(input.end(), 3000, 'a');  // long copies
    const bytes pic = picture(100, 40, 22);
    input.insert(input.end(), pic.begin(), pic.end());
    input.insert(input.end(), input.begin() + 200, input.begin() + 900);
    const bytes stream = buffer_compress(input, c.mode, c.dictionary, 9);

    work_area work(packed_decoder_work_bytes());
    ASSERT_EQ(packed_decoder_start(work.get()), PACKED_OK);
    bytes out;
    std::size_t at = 0, piece_end = 0;
    int status = PACKED_NEEDS_INPUT;
    int asked = 0;
    for (int calls = 0; calls < 1'000'000; ++calls) {
        if (status == PACKED_NEEDS_INPUT) piece_end = std::min(at + c.piece, stream.size());
        bytes room(c.room != 0 ? c.room : input.size() + 1);
        std::size_t used = 0, written = 0;
        status = packed_decoder_run(work.get(), stream.data() + at, piece_end - at, &used, room.data(),
                                    room.size(), &written, 0);
        at += used;
        out.insert(out.end(), room.begin(), room.begin() + static_cast<std::ptrdiff_t>(written));
        if (status == PACKED_NEEDS_ROOM) continue;
        if (status != PACKED_NEEDS_INPUT) break;
        ++asked;
        ASSERT_EQ(at, piece_end) << "needs input, but input was left";
        const reference::decoded expected = reference::decode(std::span(stream.data(), at));
        ASSERT_EQ(expected.code, packed::status::input_ended) << "at " << at;
        ASSERT_EQ(out.size(), expected.bytes.size()) << "bytes held back while asking for input, at " << at;
        ASSERT_TRUE(out == expected.bytes) << "at " << at;
    }
    EXPECT_EQ(status, PACKED_OK);
    EXPECT_TRUE(out == input);
    EXPECT_GT(asked, 1);
}

INSTANTIATE_TEST_SUITE_P(pieces, decoder_prefix, testing::ValuesIn(PREFIX_CASES),
                         [](const testing::TestParamInfo<prefix_case>& info) { return info.param.name; });

// finish, once given to the decoder, holds for every later call, with or
// without it: the stream is too long for the decoder's window, so the call
// that says it cannot take all the input before its room runs out, and the
// rest comes in calls without finish.
struct finish_case {
    const char* name;
    std::size_t cut;   // stream bytes left off its end (SIZE_MAX: all but the first)
    std::size_t room;  // output room of each call
    int expected;
};
const finish_case FINISH_CASES[] = {
    {"cut_room_1000", 500, 1000, PACKED_INPUT_ENDED},
    {"cut_room_4096", 500, 4096, PACKED_INPUT_ENDED},
    {"cut_by_a_byte_room_1", 1, 1, PACKED_INPUT_ENDED},
    {"cut_in_the_header", SIZE_MAX, 1000, PACKED_INPUT_ENDED},
    {"whole_room_1000", 0, 1000, PACKED_OK},
};

class decoder_finish : public testing::TestWithParam<finish_case> {};

TEST_P(decoder_finish, holds_for_every_later_call) {
    const auto& c = GetParam();
    // 20,000 bytes of run early in the stream, more than the window holds.
    bytes input = random_bytes(300, 31);
    input.insert(input.end(), 20000, 'r');
    const bytes noise = random_bytes(2000, 32);
    input.insert(input.end(), noise.begin(), noise.end());
    const bytes whole = buffer_compress(input, PACKED_LITERALS_BINARY, 4096, 9);
    const std::size_t kept = c.cut == SIZE_MAX ? 1 : whole.size() - c.cut;
    const bytes stream(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept));
    const reference::decoded expected = reference::decode(stream);

    work_area work(packed_decoder_work_bytes());
    ASSERT_EQ(packed_decoder_start(work.get()), PACKED_OK);
    bytes out;
    std::size_t at = 0;
    int status = -1;
    for (int call = 0; call < 100000; ++call) {
        bytes room(c.room);
        std::size_t used = 0, written = 0;
        status = packed_decoder_run(work.get(), stream.data() + at, stream.size() - at, &used, room.data(),
                                    room.size(), &written, call == 0 ? 1 : 0);
        at += used;
        out.insert(out.end(), room.begin(), room.begin() + static_cast<std::ptrdiff_t>(written));
        if (call == 0 && kept > 1) {
            EXPECT_LT(at, stream.size()) << "the first call took all the input";
        }
        if (status != PACKED_NEEDS_ROOM) break;
    }
    EXPECT_EQ(status, c.expected);
    EXPECT_TRUE(out == expected.bytes) << out.size() << " bytes against " << expected.bytes.size();
}

INSTANTIATE_TEST_SUITE_P(cases, decoder_finish, testing::ValuesIn(FINISH_CASES),
                         [](const testing::TestParamInfo<finish_case>& info) { return info.param.name; });

// Once a call with finish has taken all its input, more input is refused
// (and the stream goes on unharmed), however much of the stream is still to
// be written. 8710 bytes fill the encoder's input buffer exactly (the
// dictionary, a block and a longest copy), so the block is parsed before
// the end is seen.
struct after_finish_case {
    const char* name;
    std::size_t input_bytes;
    std::size_t room;
};
const after_finish_case AFTER_FINISH_CASES[] = {
    {"1_byte", 1, 1},
    {"1000_bytes", 1000, 16},
    {"a_full_input_buffer", 8710, 16},
    {"a_full_input_buffer_and_one", 8711, 16},
    {"20000_bytes", 20000, 300},
};

class encoder_after_finish : public testing::TestWithParam<after_finish_case> {};

TEST_P(encoder_after_finish, refuses_more_input_and_finishes_the_stream) {
    const auto& c = GetParam();
    const bytes input = random_bytes(c.input_bytes, 41);
    const bytes expected = buffer_compress(input, PACKED_LITERALS_CODED, 4096, 9);

    work_area work(packed_encoder_work_bytes());
    ASSERT_EQ(packed_encoder_start(work.get(), PACKED_LITERALS_CODED, 4096, 9), PACKED_OK);
    bytes out;
    std::size_t at = 0;
    int status = -1;
    auto call = [&](const uint8_t* in, std::size_t n, std::size_t& used) {
        bytes room(c.room);
        std::size_t written = 0;
        status = packed_encoder_run(work.get(), in, n, &used, room.data(), room.size(), &written, 1);
        out.insert(out.end(), room.begin(), room.begin() + static_cast<std::ptrdiff_t>(written));
        return written;
    };
    while (at < input.size()) {
        std::size_t used = 0;
        call(input.data() + at, input.size() - at, used);
        at += used;
        ASSERT_EQ(status, PACKED_NEEDS_ROOM) << "at " << at;
    }
    const uint8_t more[3] = {1, 2, 3};
    for (const std::size_t n : {std::size_t{1}, std::size_t{3}}) {
        std::size_t used = 99;
        EXPECT_EQ(call(more, n, used), 0u) << n;
        EXPECT_EQ(status, PACKED_INVALID_PARAMETERS) << n << " more bytes";
        EXPECT_EQ(used, 0u) << n;
    }
    for (int calls = 0; calls < 100000 && status != PACKED_OK; ++calls) {
        std::size_t used = 0;
        call(nullptr, 0, used);
        ASSERT_TRUE(status == PACKED_NEEDS_ROOM || status == PACKED_OK) << status;
    }
    EXPECT_EQ(status, PACKED_OK);
    EXPECT_TRUE(out == expected) << "the stream after refused input differs";
}

INSTANTIATE_TEST_SUITE_P(sizes, encoder_after_finish, testing::ValuesIn(AFTER_FINISH_CASES),
                         [](const testing::TestParamInfo<after_finish_case>& info) {
                             return info.param.name;
                         });

// A source that hands over up to 5 bytes a call and fails once `fail_at`
// bytes have gone.
struct failing_source {
    const bytes* data;
    std::size_t at;
    std::size_t fail_at;
};

uint16_t read_failing(void* context, uint8_t* buffer, uint16_t* count) {
    auto& s = *static_cast<failing_source*>(context);
    // The failure is the return value itself, in place of a byte count. It also comes where an end
    // would be expected: this source never returns 0, even when fail_at is the length of the data.
    if (s.at >= s.fail_at) return PACKED_READ_FAILED;
    // With fail_at 12 and enough room the calls give 5, 5 and 2 bytes, and the fourth one fails.
    const auto n = static_cast<uint16_t>(std::min<std::size_t>({*count, 5, s.fail_at - s.at}));
    std::copy_n(s.data->begin() + static_cast<std::ptrdiff_t>(s.at), n, buffer);
    s.at += n;
    *count = n;
    return n;
}

int write_into(void* context, const uint8_t* buffer, uint16_t count) {
    auto& out = *static_cast<bytes*>(context);
    out.insert(out.end(), buffer, buffer + count);
    return 1;
}

TEST(read_failure, gives_input_failed_at_every_position) {
    const bytes input = mixed_input();
    const bytes stream = buffer_compress(input, PACKED_LITERALS_CODED, 4096, 4);
    // Both work areas are used again after every failure, so an abandoned call must leave nothing
    // that harms the next.
    work_area compress_work(packed_compress_work_bytes());
    work_area decompress_work(packed_decompress_work_bytes());
    // Every position of the stream; the input's every position in steps
    // (a read a call of 5 bytes each), the last one included.
    for (std::size_t k = 0; k <= input.size(); k += (k + 1 < input.size() ? 97 : 1)) {
        failing_source source{&input, 0, k};
        bytes out;
        EXPECT_EQ(packed_compress(read_failing, &source, write_into, &out, compress_work.get(),
                                  PACKED_LITERALS_CODED, 4096, 4),
                  PACKED_INPUT_FAILED)
            << "compress, failing after " << k << " bytes";
    }
    // Stops at one byte short of the whole stream. With all of it delivered, the end marker has
    // been read and the failure behind it is no longer seen.
    for (std::size_t k = 0; k < stream.size(); ++k) {
        failing_source source{&stream, 0, k};
        bytes out;
        EXPECT_EQ(packed_decompress(read_failing, &source, write_into, &out, decompress_work.get()),
                  PACKED_INPUT_FAILED)
            << "decompress, failing after " << k << " bytes";
        // The size check has to come first, because this form of std::equal reads as many bytes of
        // input as out holds.
        EXPECT_TRUE(out.size() <= input.size() && std::equal(out.begin(), out.end(), input.begin()))
            << "decompress, failing after " << k << " bytes: the bytes before the failure are wrong";
    }
    EXPECT_STREQ(packed_status_text(PACKED_INPUT_FAILED), "input could not be read");
}

// A read callback that claims more than it was asked for whenever it fills
// the request (a 1.0 callback with a fault): only what was asked for is
// taken, so nothing is read or written past the library's buffers and the
// result is that of an honest callback.
struct boastful_source {
    const bytes* data;
    std::size_t at;
    uint16_t claim;  // returned in place of a full request's count
};

uint16_t read_boastful(void* context, uint8_t* buffer, uint16_t* count) {
    auto& s = *static_cast<boastful_source*>(context);
    const auto n = static_cast<uint16_t>(std::min<std::size_t>(*count, s.data->size() - s.at));
    std::copy_n(s.data->begin() + static_cast<std::ptrdiff_t>(s.at), n, buffer);
    s.at += n;
    const uint16_t told = n == *count && n != 0 ? s.claim : n;
    *count = told;
    return told;
}

struct boast_case {
    const char* name;
    bool compress;
    uint16_t claim;
};
const boast_case BOAST_CASES[] = {
    {"compress_claims_60000", true, 60000},
    {"compress_claims_65534", true, 65534},
    {"decompress_claims_60000", false, 60000},
    {"decompress_claims_65534", false, 65534},
};

class boastful_read : public testing::TestWithParam<boast_case> {};

TEST_P(boastful_read, takes_only_what_was_asked_for) {
    const auto& c = GetParam();
    const bytes input = mixed_input();
    const bytes stream = buffer_compress(input, PACKED_LITERALS_CODED, 4096, 4);
    work_area work(std::max(packed_compress_work_bytes(), packed_decompress_work_bytes()));
    boastful_source source{c.compress ? &input : &stream, 0, c.claim};
    bytes out;
    const int status = c.compress ? packed_compress(read_boastful, &source, write_into, &out, work.get(),
                                                    PACKED_LITERALS_CODED, 4096, 4)
                                  : packed_decompress(read_boastful, &source, write_into, &out, work.get());
    EXPECT_EQ(status, PACKED_OK);
    EXPECT_TRUE(out == (c.compress ? stream : input));
}

INSTANTIATE_TEST_SUITE_P(claims, boastful_read, testing::ValuesIn(BOAST_CASES),
                         [](const testing::TestParamInfo<boast_case>& info) { return info.param.name; });

// The tool's plain callbacks keep their shape and can report a failure too.
failing_source plain_source_state;
// The plain form passes no context, so the source's state is a global that each test call must set
// up afresh beforehand.
uint16_t plain_read(uint8_t* buffer, uint16_t* count) {
    return read_failing(&plain_source_state, buffer, count);
}
bytes plain_out;
void plain_write(uint8_t* buffer, uint16_t* count) {
    // Output is only ever appended, so bytes from earlier calls stay until a test clears them.
    plain_out.insert(plain_out.end(), buffer, buffer + *count);
}

TEST(read_failure, reaches_the_plain_callback_form) {
    const bytes input = mixed_input();
    const bytes stream = buffer_compress(input, PACKED_LITERALS_BINARY, 4096, PACKED_DEFAULT_LEVEL);
    // Serves the decompress calls below as well, so the encoder's work area must be at least as
    // large as the decoder's.
    work_area work(packed_compress_work_bytes());
    const uint16_t mode = PACKED_LITERALS_BINARY, dictionary = 4096;
    // Failing at the full length still fails the call: the encoder learns of the end only from a
    // read of 0, and this source gives the failure instead.
    for (const std::size_t k : {std::size_t{0}, std::size_t{1000}, input.size()}) {
        plain_source_state = {&input, 0, k};
        EXPECT_EQ(packed::compress(plain_read, plain_write, work.get(), &mode, &dictionary),
                  packed::status::input_failed)
            << k;
    }
    for (const std::size_t k : {std::size_t{0}, std::size_t{1}, stream.size() / 2, stream.size() - 1}) {
        plain_source_state = {&stream, 0, k};
        EXPECT_EQ(packed::decompress(plain_read, plain_write, work.get()), packed::status::input_failed) << k;
    }
    plain_source_state = {&stream, 0, stream.size()};
    // The failed calls above have left their output here, which would spoil the comparison.
    plain_out.clear();
    EXPECT_EQ(packed::decompress(plain_read, plain_write, work.get()), packed::status::ok)
        << "a failure after the end marker was read loses nothing";
    EXPECT_TRUE(plain_out == input);
}

// The dry run and the push decoder against the buffer decoder, on the
// streams of a few inputs with every one of their bits flipped in turn.
TEST(decompressed_size, agrees_with_the_buffer_decoder_on_damaged_streams) {
    for (int mode : {PACKED_LITERALS_BINARY, PACKED_LITERALS_CODED}) {
        const bytes input = picture(64, 12, 9);
        const bytes stream = buffer_compress(input, mode, 1024, 9);
        for (std::size_t bit = 0; bit <= 8 * stream.size(); ++bit) {
            bytes damaged = stream;
            if (bit < 8 * stream.size()) damaged[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            bytes out(200 * damaged.size() + 600);
            std::size_t n = 0, used = 0;
            const int expected =
                packed_decompress_buffer(damaged.data(), damaged.size(), out.data(), out.size(), &n, &used);
            ASSERT_NE(expected, PACKED_OUTPUT_TOO_SMALL);
            out.resize(n);

            // The dry run against the independent decoder, which shares no
            // code with it (the buffer decoder does).
            const reference::decoded plain = reference::decode(damaged);
            const std::size_t plain_used = plain.code == packed::status::bad_header ? 0
                                           : plain.code == packed::status::ok
                                               ? 2 + (plain.stream_bits + 7) / 8
                                               : 2 + (plain.whole_token_bits + 7) / 8;
            std::size_t size = 1, size_used = 1;
            EXPECT_EQ(packed_decompressed_size(damaged.data(), damaged.size(), &size, &size_used),
                      static_cast<int>(plain.code))
                << "bit " << bit;
            EXPECT_EQ(size, plain.bytes.size()) << "bit " << bit;
            EXPECT_EQ(size_used, plain_used) << "bit " << bit;
            EXPECT_EQ(static_cast<int>(plain.code), expected) << "bit " << bit;
            EXPECT_EQ(n, plain.bytes.size()) << "bit " << bit;

            const outcome r = push_decompress(damaged, pieces(3, 1), pieces(0, 2));
            EXPECT_EQ(r.status, expected) << "bit " << bit;
            EXPECT_TRUE(r.out == out) << "bit " << bit;
            if (expected == PACKED_OK) {
                EXPECT_EQ(r.in_used, used) << "bit " << bit;
            }
        }
    }
    std::size_t size = 0;
    EXPECT_EQ(packed_decompressed_size(nullptr, 0, &size, nullptr), PACKED_INPUT_ENDED);
    EXPECT_EQ(packed_decompressed_size(nullptr, 1, &size, nullptr), PACKED_INVALID_PARAMETERS);
    const uint8_t bad[2] = {0, 7};
    EXPECT_EQ(packed_decompressed_size(bad, 2, &size, nullptr), PACKED_BAD_HEADER);
}

}  // namespace
