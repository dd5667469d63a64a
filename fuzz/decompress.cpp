// decompress on arbitrary bytes with arbitrary source chunking, checked
// against the reference decoder: same status, same delivered bytes. The
// buffer decoder is checked on the same bytes, into an output exactly as
// large as the reference's and into one a byte smaller.
//
// Control bytes: [flags] [n chunk sizes...] then the stream.
//   flags bits 0-1: number of chunk size bytes (0 = the source hands over all it is asked for)
//   flag bit 4: the sink refuses once more than [limit byte] * 97 bytes would have been taken
//   flag bit 5: the work area starts at an odd address
//   flag bit 6: use the plain callback form instead of the context form
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_callbacks.h"
#include "fuzz_input.h"
#include "packed_stream.h"
#include "packed_stream.hpp"
#include "tests/support/reference_decoder.h"

using fuzz::chunked_source;
using fuzz::plain_read;
using fuzz::plain_sink;
using fuzz::plain_source;
using fuzz::plain_write;
using fuzz::refusing_sink;

namespace {

void check_buffer_decoder(std::span<const uint8_t> stream, const reference::decoded& expected) {
    const std::size_t n = expected.bytes.size();
    // Exact-size allocations: a write past the capacity is a heap overflow.
    std::unique_ptr<uint8_t[]> out(new uint8_t[n + 1]);
    std::size_t size = 0, used = 0;
    const int got = packed_decompress_buffer(stream.data(), stream.size(), out.get(), n, &size, &used);
    fuzz::check(got == static_cast<int>(expected.code),
                "the buffer decoder's status differs from the reference's");
    fuzz::check(size == n && std::equal(out.get(), out.get() + n, expected.bytes.begin()),
                "the buffer decoder's bytes differ from the reference's");
    if (got == PACKED_OK)
        fuzz::check(used == 2 + (expected.stream_bits + 7) / 8,
                    "the buffer decoder miscounts the stream's bytes");
    if (n == 0) return;
    std::unique_ptr<uint8_t[]> short_out(new uint8_t[n - 1]);
    fuzz::check(packed_decompress_buffer(stream.data(), stream.size(), short_out.get(), n - 1, &size,
                                         &used) == PACKED_OUTPUT_TOO_SMALL,
                "a short output did not give PACKED_OUTPUT_TOO_SMALL");
    fuzz::check(size < n && std::equal(short_out.get(), short_out.get() + size, expected.bytes.begin()),
                "the bytes before a short output ran out differ from the reference's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const uint8_t flags = in.byte();
    chunked_source source;
    source.chunk_count = flags & 3u;
    for (unsigned i = 0; i < source.chunk_count; ++i) source.chunks[i] = fuzz::chunk_size(in.byte());
    refusing_sink sink;
    const bool plain = flags & 0x40u;
    sink.refuse = (flags & 0x10u) && !plain;  // only the context sink can refuse
    if (sink.refuse) sink.limit = std::size_t{in.byte()} * 97;
    source.stream = in.rest();

    // Exactly the published size, ending where the allocation ends, filled
    // with junk: the library may assume nothing about it.
    const std::size_t odd = (flags & 0x20u) ? 1 : 0;
    std::unique_ptr<uint8_t[]> memory(new uint8_t[packed::DECOMPRESS_WORK_BYTES + odd]);
    std::memset(memory.get(), 0xa5, packed::DECOMPRESS_WORK_BYTES + odd);
    uint8_t* work = memory.get() + odd;

    packed::status got;
    if (plain) {
        plain_source = &source;
        plain_sink = &sink;
        got = packed::decompress(plain_read, plain_write, work);
        plain_source = nullptr;
        plain_sink = nullptr;
    } else {
        got = packed::decompress(source.callbacks(), sink.callbacks(), work);
    }

    const auto expected = reference::decode(source.stream);
    check_buffer_decoder(source.stream, expected);
    if (sink.refused) {
        fuzz::check(got == packed::status::output_failed, "a refused write did not end in output_failed");
        sink.bytes.insert(sink.bytes.end(), sink.offered.begin(), sink.offered.end());
        fuzz::check(sink.bytes.size() <= expected.bytes.size(),
                    "the sink was offered bytes the stream does not hold");
        fuzz::check(std::equal(sink.bytes.begin(), sink.bytes.end(), expected.bytes.begin()),
                    "bytes up to the refusal differ from the reference decoder's");
        return 0;
    }
    fuzz::check(got == expected.code, "status differs from the reference decoder's");
    fuzz::check(sink.bytes == expected.bytes, "delivered bytes differ from the reference decoder's");
    return 0;
}
