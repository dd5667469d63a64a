// The push decoder: the caller hands in input and output room in pieces.
//
// Tokens are decoded into a window in the work area (the history copies
// reach into, then the bytes not yet handed out), and copied out as the
// caller's room allows. With 8 input bytes in hand the fast loop runs;
// the last bytes of a piece go token by token, and a token cut by the end
// of a piece waits, its bits kept, for the next piece.
//
// No byte past the stream's end is taken: a call that returns with whole
// bytes still in the bit buffer gives those of this call's input back,
// unless it stops because the next token needs more than them (then they
// all belong to the stream). The bytes kept across calls are thus always
// fewer than 8, or part of a token still to come.
#include <cstdint>
#include <cstring>

#include "compression/decoder_work.h"
#include "compression/format.h"
#include "compression/token_decoder.h"
#include "compression/work_area.h"
#include "packed_stream.h"

namespace packed_internal::detail {
namespace {

inline constexpr int RUNNING = -1;

// Left by packed_decoder_start, first in the layout as the encoder's mark is
// in its own: a work area never started (or started as an encoder) is told
// apart before anything else in it is trusted.
inline constexpr uint32_t DECODER_MARK = 0x7D5C0DE2;

struct push_decoder {
    uint32_t mark;
    unsigned count;
    uint64_t bits;          // the bit buffer between calls: `count` bits, nothing above
    std::size_t pos;        // window position of the next output byte
    std::size_t delivered;  // window bytes before this have been copied out
    int result;             // RUNNING, or what every later call returns
    int ending;             // RUNNING, or the result once the window is all copied out
    uint8_t header_seen;    // header bytes taken so far
    uint8_t header[format::HEADER_BYTES];
    uint8_t coded;
    uint8_t dictionary_code;
    bool finishing;
    uint8_t window[WINDOW_BYTES];
};

inline constexpr std::size_t PUSH_WORK_BYTES_NEEDED = sizeof(push_decoder) + alignof(push_decoder) - 1;
static_assert(PUSH_WORK_BYTES_NEEDED <= PACKED_DECODER_WORK_BYTES,
              "the push decoder's layout outgrew PACKED_DECODER_WORK_BYTES");

// Header bytes as they come; PACKED_OK once both are in and valid. Both are
// checked once both are in, as the other decoders do: a stream of one byte
// has ended early, whatever the byte.
int take_header(push_decoder& d, bit_reader& in) {
    while (d.header_seen < format::HEADER_BYTES && in.next != in.end) d.header[d.header_seen++] = *in.next++;
    if (d.header_seen < format::HEADER_BYTES) return d.finishing ? PACKED_INPUT_ENDED : PACKED_NEEDS_INPUT;
    const uint8_t mode = d.header[0];
    const uint8_t dictionary_code = d.header[1];
    if (mode != format::LITERAL_MODE_BINARY && mode != format::LITERAL_MODE_CODED) return PACKED_BAD_HEADER;
    if (dictionary_code < format::MIN_DICTIONARY_CODE || dictionary_code > format::MAX_DICTIONARY_CODE)
        return PACKED_BAD_HEADER;
    d.coded = mode == format::LITERAL_MODE_CODED;
    d.dictionary_code = dictionary_code;
    return PACKED_OK;
}

void copy_out(push_decoder& d, uint8_t* out, std::size_t room, std::size_t& written) {
    const std::size_t waiting = d.pos - d.delivered;
    const std::size_t n = waiting < room - written ? waiting : room - written;
    if (n != 0) std::memcpy(out + written, d.window + d.delivered, n);
    d.delivered += n;
    written += n;
}

template <bool CODED>
int decode(push_decoder& d, bit_reader& in, uint8_t* out, std::size_t out_capacity, std::size_t& written) {
    for (;;) {
        copy_out(d, out, out_capacity, written);
        const bool all_out = d.delivered == d.pos;
        if (d.ending != RUNNING) return all_out ? d.ending : PACKED_NEEDS_ROOM;
        if (d.pos > TOKEN_START_LIMIT) {
            if (!all_out) return PACKED_NEEDS_ROOM;
            // Keep only the history a copy can still reach.
            const std::size_t history = format::dictionary_bytes(d.dictionary_code);
            std::memmove(d.window, d.window + d.pos - history, history);
            d.pos = d.delivered = history;
        }
        // A token starts at or below TOKEN_START_LIMIT, so the window has
        // room for it: neither path ends in output_full.
        token_result r;
        if (in.bytes_left() >= 8 && in.count < 64)
            r = decode_fast<CODED>(in, d.window, d.pos, TOKEN_START_LIMIT, d.dictionary_code);
        else
            r = decode_checked_token<CODED>(in, d.window, d.pos, WINDOW_BYTES, d.dictionary_code);
        switch (r) {
            case token_result::decoded:
                break;
            case token_result::end_marker:
                d.ending = PACKED_OK;
                break;
            case token_result::too_far:
                d.ending = PACKED_DISTANCE_TOO_FAR;
                break;
            case token_result::input_ended:
                if (d.finishing) {
                    d.ending = PACKED_INPUT_ENDED;
                    break;
                }
                copy_out(d, out, out_capacity, written);
                return d.delivered == d.pos ? PACKED_NEEDS_INPUT : PACKED_NEEDS_ROOM;
            case token_result::output_full:
            case token_result::output_refused:
                d.ending = PACKED_OUTPUT_FAILED;  // not reached: see above
                break;
        }
    }
}

// Unreads the whole bytes of this call's input still in the bit buffer.
void give_back(bit_reader& in, const uint8_t* taken_from) {
    std::size_t whole = in.count / 8;
    const auto taken = static_cast<std::size_t>(in.next - taken_from);
    if (whole > taken) whole = taken;
    in.next -= whole;
    in.count -= static_cast<unsigned>(8 * whole);
}

}  // namespace
}  // namespace packed_internal::detail

using namespace packed_internal::detail;

extern "C" {

size_t packed_decoder_work_bytes(void) {
    return PACKED_DECODER_WORK_BYTES;
}

int packed_decoder_start(void* work_area) {
    if (work_area == nullptr) return PACKED_INVALID_PARAMETERS;
    push_decoder& d = *packed_internal::detail::aligned_in<push_decoder>(work_area);
    d.bits = 0;
    d.count = 0;
    d.pos = d.delivered = 0;
    d.result = d.ending = RUNNING;
    d.header_seen = 0;
    d.coded = 0;
    d.dictionary_code = 0;
    d.finishing = false;
    d.mark = DECODER_MARK;
    return PACKED_OK;
}

int packed_decoder_run(void* work_area, const uint8_t* in, size_t in_bytes, size_t* in_used, uint8_t* out,
                       size_t out_capacity, size_t* out_written, int finish) {
    // Each count that can be set is, also when the other pointer is null.
    if (in_used != nullptr) *in_used = 0;
    if (out_written != nullptr) *out_written = 0;
    if (in_used == nullptr || out_written == nullptr) return PACKED_INVALID_PARAMETERS;
    if (work_area == nullptr || (in == nullptr && in_bytes != 0) || (out == nullptr && out_capacity != 0))
        return PACKED_INVALID_PARAMETERS;
    push_decoder& d = *packed_internal::detail::aligned_in<push_decoder>(work_area);
    if (d.mark != DECODER_MARK) return PACKED_INVALID_PARAMETERS;
    if (d.result != RUNNING) return d.result;
    if (finish != 0) d.finishing = true;

    bit_reader reader;
    reader.bits = d.bits;
    reader.count = d.count;
    reader.next = in;
    reader.end = in + in_bytes;
    int result = take_header(d, reader);
    const uint8_t* const tokens_from = reader.next;
    if (result == PACKED_OK) {
        result = d.coded != 0 ? decode<true>(d, reader, out, out_capacity, *out_written)
                              : decode<false>(d, reader, out, out_capacity, *out_written);
        if (result != PACKED_NEEDS_INPUT) give_back(reader, tokens_from);
    }
    // The bits above the count are this call's look-ahead: not kept.
    d.bits = reader.count == 0 ? 0 : reader.bits & (~uint64_t{0} >> (64 - reader.count));
    d.count = reader.count;
    *in_used = static_cast<std::size_t>(reader.next - in);
    if (result != PACKED_NEEDS_INPUT && result != PACKED_NEEDS_ROOM) d.result = result;
    return result;
}

}  // extern "C"
