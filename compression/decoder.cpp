// The callback decoder: turns a packed stream read through a source back
// into its bytes, handed to a sink.
//
// Output is built in a window inside the work area: the last dictionary-size
// bytes already delivered (the history a copy may reach into), followed by
// the bytes decoded since the last delivery. The window holds whole tokens
// only (see token_decoder.h); on damage or early end the decoder delivers it
// and stops.
#include <cstring>

#include "compression/callback_operations.h"
#include "compression/decoder_work.h"
#include "compression/format.h"
#include "compression/token_decoder.h"
#include "compression/work_area.h"

namespace packed_internal {
namespace {

using namespace detail;

struct decoder {
    const byte_source& source;
    const byte_sink& sink;
    decoder_work& work;
    bit_reader in;
    bool input_done = false;
    bool read_failed = false;  // the source returned PACKED_READ_FAILED
    bool coded_literals = false;
    unsigned dictionary_code = 0;
    std::size_t pos = 0;        // window position of the next output byte
    std::size_t delivered = 0;  // window bytes before this have gone to the sink
};

// Moves the unread input to the front of the input buffer and asks the
// source for more until the buffer is full or the source reports the end.
void top_up_input(decoder& d) {
    const std::size_t kept = d.in.bytes_left();
    std::memmove(d.work.input, d.in.next, kept);
    d.in.next = d.work.input;
    d.in.end = d.work.input + kept;
    while (!d.input_done && d.in.end != d.work.input + INPUT_BYTES) {
        const auto room = static_cast<uint16_t>(d.work.input + INPUT_BYTES - d.in.end);
        uint16_t count = room;
        uint16_t got = d.source.read(d.source.context, const_cast<uint8_t*>(d.in.end), &count);
        // A failed read ends the input: the whole tokens before it are still
        // decoded and delivered, and the result says the input failed.
        if (got == PACKED_READ_FAILED) d.read_failed = true;
        got = d.read_failed ? 0 : std::min(got, room);  // never trust more than was asked for
        if (got == 0) d.input_done = true;
        d.in.end += got;
    }
}

bool deliver(decoder& d) {
    const std::size_t n = d.pos - d.delivered;
    if (n == 0) return true;
    const bool taken = d.sink.write(d.sink.context, d.work.window + d.delivered, static_cast<uint16_t>(n));
    d.delivered = d.pos;
    return taken;
}

// Keeps only the history a copy can still reach, at the front of the window.
void slide_window(decoder& d) {
    const std::size_t history = format::dictionary_bytes(d.dictionary_code);
    std::memmove(d.work.window, d.work.window + d.pos - history, history);
    d.pos = d.delivered = history;
}

status read_header(decoder& d) {
    top_up_input(d);
    if (d.in.bytes_left() < format::HEADER_BYTES)
        return d.read_failed ? status::input_failed : status::input_ended;
    const uint8_t mode = d.in.next[0];
    const uint8_t dictionary_code = d.in.next[1];
    if (mode != format::LITERAL_MODE_BINARY && mode != format::LITERAL_MODE_CODED) return status::bad_header;
    if (dictionary_code < format::MIN_DICTIONARY_CODE || dictionary_code > format::MAX_DICTIONARY_CODE)
        return status::bad_header;
    d.coded_literals = mode == format::LITERAL_MODE_CODED;
    d.dictionary_code = dictionary_code;
    d.in.next += format::HEADER_BYTES;
    return status::ok;
}

template <bool CODED>
token_result decode_tokens(decoder& d) {
    for (;;) {
        if (d.pos > TOKEN_START_LIMIT) {
            if (!deliver(d)) return token_result::output_refused;
            slide_window(d);
        }
        token_result r;
        if (d.in.bytes_left() >= 8) {
            r = decode_fast<CODED>(d.in, d.work.window, d.pos, TOKEN_START_LIMIT, d.dictionary_code);
        } else if (!d.input_done) {
            top_up_input(d);
            continue;
        } else {
            // The last few bytes of the input. The window always has room
            // here, so the token never ends in output_full.
            r = decode_checked_token<CODED>(d.in, d.work.window, d.pos, WINDOW_BYTES, d.dictionary_code);
        }
        if (r != token_result::decoded) return r;
    }
}

}  // namespace

status decompress_through(const byte_source& source, const byte_sink& sink, void* work_area) {
    if (source.read == nullptr || sink.write == nullptr || work_area == nullptr)
        return status::invalid_parameters;
    auto* aligned = aligned_in<decoder_work>(work_area);
    decoder d{source, sink, *aligned, {}};
    d.in.next = d.in.end = aligned->input;

    if (const status s = read_header(d); s != status::ok) return s;
    const token_result r = d.coded_literals ? decode_tokens<true>(d) : decode_tokens<false>(d);
    // Whatever the ending, the whole tokens decoded so far go out first.
    if (r == token_result::output_refused || !deliver(d)) return status::output_failed;
    switch (r) {
        case token_result::end_marker:
            return status::ok;
        case token_result::too_far:
            return status::distance_too_far;
        case token_result::input_ended:
            return d.read_failed ? status::input_failed : status::input_ended;
        case token_result::decoded:
        case token_result::output_full:
        case token_result::output_refused:
            break;
    }
    return status::output_failed;
}

}  // namespace packed_internal
