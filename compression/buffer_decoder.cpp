// The buffer decoder: a stream in memory decoded straight into the caller's
// buffer, which is also the history that copies reach into. No work area,
// no window to slide, no copy to a sink.
//
// Tokens take the fast path while at least 8 input bytes are left and the
// output has FAST_TOKEN_ROOM bytes of room; the last tokens of the input or
// of the output are checked one by one, so that nothing is read past the
// input nor written past the capacity.
#include "compression/format.h"
#include "compression/token_decoder.h"
#include "packed_stream.h"

namespace {

using namespace packed_internal::detail;
namespace format = packed_internal::format;

template <bool CODED>
token_result decode_stream(bit_reader& in, uint8_t* out, std::size_t& pos, std::size_t capacity,
                           unsigned dictionary_code) {
    const bool fast_room = capacity >= FAST_TOKEN_ROOM;
    const std::size_t start_limit = fast_room ? capacity - FAST_TOKEN_ROOM : 0;
    for (;;) {
        token_result r;
        if (fast_room && pos <= start_limit && in.bytes_left() >= 8)
            r = decode_fast<CODED>(in, out, pos, start_limit, dictionary_code);
        else
            r = decode_checked_token<CODED>(in, out, pos, capacity, dictionary_code);
        if (r != token_result::decoded) return r;
    }
}

int status_of(token_result r) {
    switch (r) {
        case token_result::end_marker:
            return PACKED_OK;
        case token_result::too_far:
            return PACKED_DISTANCE_TOO_FAR;
        case token_result::input_ended:
            return PACKED_INPUT_ENDED;
        case token_result::output_full:
            return PACKED_OUTPUT_TOO_SMALL;
        case token_result::decoded:
        case token_result::output_refused:
            break;
    }
    return PACKED_OUTPUT_FAILED;
}

// PACKED_OK for a header the format defines, else its status.
int check_header(const uint8_t* in, size_t in_bytes) {
    if (in_bytes < format::HEADER_BYTES) return PACKED_INPUT_ENDED;
    if (in[0] != format::LITERAL_MODE_BINARY && in[0] != format::LITERAL_MODE_CODED) return PACKED_BAD_HEADER;
    if (in[1] < format::MIN_DICTIONARY_CODE || in[1] > format::MAX_DICTIONARY_CODE) return PACKED_BAD_HEADER;
    return PACKED_OK;
}

// Every byte before `next` is in the bit buffer or used up; whole bytes
// still counted there were never used. A byte the last token only began
// (the end marker's padding) is used.
std::size_t bytes_used(const bit_reader& reader, const uint8_t* in) {
    return static_cast<std::size_t>(reader.next - in) - reader.count / 8;
}

// The tokens measured one by one, nothing written: the room is unlimited.
template <bool CODED>
token_result measure_stream(bit_reader& in, std::size_t& pos, unsigned dictionary_code) {
    for (;;) {
        const token_result r =
            decode_checked_token<CODED, false>(in, nullptr, pos, SIZE_MAX, dictionary_code);
        if (r != token_result::decoded) return r;
    }
}

// One stream at the start of `in`, decoded into `out` or, without WRITE,
// only measured.
template <bool WRITE>
int buffer_stream(const uint8_t* in, size_t in_bytes, uint8_t* out, size_t out_capacity, size_t* out_bytes,
                  size_t* in_used) {
    *out_bytes = 0;
    if (in_used != nullptr) *in_used = 0;
    if (const int header = check_header(in, in_bytes); header != PACKED_OK) return header;
    const uint8_t dictionary_code = in[1];
    const bool coded = in[0] == format::LITERAL_MODE_CODED;

    bit_reader reader;
    reader.next = in + format::HEADER_BYTES;
    reader.end = in + in_bytes;
    std::size_t pos = 0;
    token_result r;
    if constexpr (WRITE)
        r = coded ? decode_stream<true>(reader, out, pos, out_capacity, dictionary_code)
                  : decode_stream<false>(reader, out, pos, out_capacity, dictionary_code);
    else
        r = coded ? measure_stream<true>(reader, pos, dictionary_code)
                  : measure_stream<false>(reader, pos, dictionary_code);
    *out_bytes = pos;
    if (in_used != nullptr) *in_used = bytes_used(reader, in);
    return status_of(r);
}

}  // namespace

extern "C" int packed_decompress_buffer(const uint8_t* in, size_t in_bytes, uint8_t* out, size_t out_capacity,
                                        size_t* out_bytes, size_t* in_used) {
    if (out_bytes == nullptr || (in == nullptr && in_bytes != 0) || (out == nullptr && out_capacity != 0))
        return PACKED_INVALID_PARAMETERS;
    return buffer_stream<true>(in, in_bytes, out, out_capacity, out_bytes, in_used);
}

extern "C" int packed_decompressed_size(const uint8_t* in, size_t in_bytes, size_t* out_bytes,
                                        size_t* in_used) {
    if (out_bytes == nullptr || (in == nullptr && in_bytes != 0)) return PACKED_INVALID_PARAMETERS;
    return buffer_stream<false>(in, in_bytes, nullptr, 0, out_bytes, in_used);
}
