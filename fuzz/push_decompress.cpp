// The push decoder on arbitrary bytes, in arbitrary pieces of input and
// output room, checked against the buffer decoder: the same status, the same
// bytes and, for a whole stream, the same input taken; and the dry run
// (packed_decompressed_size) against both.
//
// Control bytes: [input piece] [output piece] then the stream (a piece byte
// as fuzz::chunk_size reads it; the output room's pieces are exact-size
// allocations, so a write past one is a heap overflow).
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "packed_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::size_t in_piece = fuzz::chunk_size(in.byte());
    const std::size_t out_piece = fuzz::chunk_size(in.byte());
    const auto stream = in.rest();

    std::size_t expected_size = 0, expected_used = 0;
    const int expected =
        packed_decompressed_size(stream.data(), stream.size(), &expected_size, &expected_used);
    fuzz::check(expected != PACKED_OUTPUT_TOO_SMALL && expected != PACKED_NEEDS_INPUT &&
                    expected != PACKED_NEEDS_ROOM,
                "the dry run gave a status it never gives");
    std::vector<uint8_t> whole(expected_size);
    std::size_t whole_size = 0, whole_used = 0;
    fuzz::check(packed_decompress_buffer(stream.data(), stream.size(), whole.data(), whole.size(),
                                         &whole_size, &whole_used) == expected,
                "the dry run's status differs from the buffer decoder's");
    fuzz::check(whole_size == expected_size && whole_used == expected_used,
                "the dry run's counts differ from the buffer decoder's");

    const auto work = std::make_unique<uint8_t[]>(packed_decoder_work_bytes());
    fuzz::check(packed_decoder_start(work.get()) == PACKED_OK, "the push decoder did not start");
    std::vector<uint8_t> out;
    std::size_t at = 0;
    int status = PACKED_NEEDS_INPUT;
    for (int idle = 0; idle < 3;) {
        const std::size_t piece = stream.size() - at < in_piece ? stream.size() - at : in_piece;
        const std::unique_ptr<uint8_t[]> room(new uint8_t[out_piece]);
        std::size_t used = 0, written = 0;
        status = packed_decoder_run(work.get(), stream.data() + at, piece, &used, room.get(), out_piece,
                                    &written, at + piece == stream.size());
        fuzz::check(used <= piece && written <= out_piece, "the push decoder overstates its counts");
        fuzz::check(status != PACKED_NEEDS_INPUT || used == piece, "needs input, but input was left");
        fuzz::check(status != PACKED_NEEDS_ROOM || written == out_piece, "needs room, but room was left");
        at += used;
        out.insert(out.end(), room.get(), room.get() + written);
        if (status != PACKED_NEEDS_INPUT && status != PACKED_NEEDS_ROOM) break;
        idle = used == 0 && written == 0 ? idle + 1 : 0;
    }
    fuzz::check(status == expected, "the push decoder's status differs from the buffer decoder's");
    fuzz::check(out == whole, "the push decoder's bytes differ from the buffer decoder's");
    if (expected == PACKED_OK)
        fuzz::check(at == expected_used, "the push decoder took a wrong count of input");
    return 0;
}
