// Runs the decoder over a byte vector through the context callbacks, with a
// chosen source chunk size and a sink that can refuse, and records what the
// callbacks saw.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "compression/format.h"
#include "packed_stream.hpp"
#include "tests/support/stream_builder.h"

namespace test_streams {

// sink_calls includes the refused call, while bytes holds only what accepted calls delivered.
struct decode_run {
    packed::status code = packed::status::ok;
    std::vector<uint8_t> bytes;
    std::size_t sink_calls = 0;
    std::size_t calls_after_refusal = 0;
    std::size_t reads_after_end = 0;  // the source was asked again after it reported the end
};

inline decode_run decode(const std::vector<uint8_t>& stream, uint16_t source_chunk = UINT16_MAX,
                         std::size_t accepted_sink_calls = SIZE_MAX) {
    // Both callbacks capture nothing and reach this shared state through ctx. The initializer of
    // st is positional, so it must follow the order of the fields.
    struct state {
        const std::vector<uint8_t>* stream;
        std::size_t read_pos = 0;
        uint16_t chunk;
        bool ended = false;
        std::size_t accepted;
        bool refused = false;
        decode_run run;
    } st{&stream, 0, source_chunk, false, accepted_sink_calls, false, {}};

    const packed::byte_source source{
        [](void* ctx, uint8_t* buffer, uint16_t* count) -> uint16_t {
            auto& s = *static_cast<state*>(ctx);
            // ended comes from an earlier read, so the read that first reports the end is not
            // counted.
            if (s.ended) ++s.run.reads_after_end;
            // The smallest of the room offered, the chunk limit and what is left: with 4096, 7 and
            // 3 the source hands out 3 bytes.
            const std::size_t n = std::min<std::size_t>({*count, s.chunk, s.stream->size() - s.read_pos});
            // An empty vector may have a null data(), which memcpy must not be given even for zero
            // bytes.
            if (n != 0) std::memcpy(buffer, s.stream->data() + s.read_pos, n);
            s.read_pos += n;
            s.ended = n == 0;
            *count = static_cast<uint16_t>(n);
            return *count;
        },
        &st};
    const packed::byte_sink sink{[](void* ctx, const uint8_t* buffer, uint16_t count) {
                                     auto& s = *static_cast<state*>(ctx);
                                     if (s.refused) ++s.run.calls_after_refusal;
                                     // The count before this call is compared: with accepted = 2,
                                     // calls 1 and 2 pass, call 3 is refused and sink_calls ends
                                     // at 3. With 0 the first call is refused.
                                     if (s.run.sink_calls++ >= s.accepted) {
                                         s.refused = true;
                                         return false;
                                     }
                                     s.run.bytes.insert(s.run.bytes.end(), buffer, buffer + count);
                                     return true;
                                 },
                                 &st};
    const auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    st.run.code = packed::decompress(source, sink, work.get());
    return st.run;
}

inline std::vector<uint8_t> prefix_of(const std::vector<uint8_t>& v, std::size_t n) {
    // A length beyond the vector gives the whole vector, so callers may pass an n that is too
    // large.
    return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size()))};
}

// A valid stream of random tokens: literals, and copies of every length
// class at distances up to the furthest each may reach, so long runs cross
// the decoder's window boundaries many times.
inline stream_builder random_stream(uint32_t seed, uint8_t literal_mode, uint8_t dictionary_code,
                                    std::size_t min_output) {
    // A fixed seed repeats the stream on one standard library; another may differ, since the
    // distributions are not specified exactly.
    std::mt19937 rng(seed);
    stream_builder b(literal_mode, dictionary_code);
    const auto pick = [&](unsigned lo, unsigned hi) {
        return std::uniform_int_distribution<unsigned>(lo, hi)(rng);
    };
    // The last token may carry the output past min_output, so callers must take the real size from
    // expected().
    while (b.expected().size() < min_output) {
        const std::size_t have = b.expected().size();
        const unsigned kind = pick(0, 9);
        // A copy needs earlier output, so the first token is a literal; after that about four
        // tokens in ten are.
        if (have == 0 || kind < 4) {
            b.literal(static_cast<uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : pick('a', 'h')));
            continue;
        }
        const unsigned length = kind == 4   ? 2
                                : kind == 5 ? pick(3, 10)
                                : kind == 6 ? pick(11, 80)
                                : kind == 7 ? pick(264, packed_internal::format::MAX_COPY_LENGTH)
                                            : pick(2, 300);
        const unsigned reach = packed_internal::format::max_distance(length, dictionary_code);
        // A copy may not reach before the start of the output: with 3 bytes written, limit is at
        // most 3. It is at least 1 here, because have is not 0.
        const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(reach, have));
        // One copy in six uses the furthest distance, to hit the boundary. Of the rest, a third
        // stay within 9 bytes, where a copy often overlaps its own output, and the others fall
        // anywhere up to limit.
        const unsigned distance = pick(0, 5) == 0   ? limit
                                  : pick(0, 2) == 0 ? pick(1, std::min(9u, limit))
                                                    : pick(1, limit);
        b.copy(length, distance);
    }
    return b.end();
}

}  // namespace test_streams
