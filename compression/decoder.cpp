// The decoder: turns a packed stream back into its bytes.
//
// Output is built in a window inside the work area: the last dictionary-size
// bytes already delivered (the history a copy may reach into), followed by
// the bytes decoded since the last delivery. A token is written to the window
// only once every one of its bits has been read and checked, so whatever the
// window holds is always whole tokens; on damage or early end the decoder
// delivers it and stops.
#include <algorithm>
#include <cstring>

#include "compression/bit_reader.h"
#include "compression/decode_tables.h"
#include "compression/format.h"
#include "packed_stream.hpp"

namespace packed {
namespace {

using detail::bit_reader;

constexpr std::size_t INPUT_BYTES = 1024;
// The rest of the work area: history, the bytes decoded since the last
// delivery and room for the longest token.
constexpr std::size_t WINDOW_BYTES = DECOMPRESS_WORK_BYTES - INPUT_BYTES;

// A copy writes in 8-byte words and may run up to 14 bytes past its end.
constexpr std::size_t COPY_OVERRUN = 14;
// The fast loop decodes one token and then the literals already in the bit
// buffer (at most 7) before it checks the window again.
constexpr std::size_t LITERAL_RUN_BYTES = 7;
// A token may start only at or below this window position, so that the
// longest copy with its overrun, or with a run of literals, still fits.
constexpr std::size_t TOKEN_START_LIMIT =
    WINDOW_BYTES - format::MAX_COPY_LENGTH - std::max(COPY_OVERRUN, LITERAL_RUN_BYTES);

struct decoder_work {
    uint8_t input[INPUT_BYTES];
    uint8_t window[WINDOW_BYTES];
};
static_assert(sizeof(decoder_work) + alignof(decoder_work) - 1 <= DECOMPRESS_WORK_BYTES);
// After a delivery the history is kept and there must still be room to decode.
static_assert(TOKEN_START_LIMIT > format::MAX_DICTIONARY_BYTES + format::MAX_COPY_LENGTH);
static_assert(INPUT_BYTES <= UINT16_MAX && WINDOW_BYTES <= UINT16_MAX);

struct decoder {
    const byte_source& source;
    const byte_sink& sink;
    decoder_work& work;
    bit_reader in;
    bool input_done = false;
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
        got = std::min(got, room);  // never trust more than was asked for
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

// Appends `length` bytes taken `distance` back. Source and destination may
// overlap: a distance shorter than the length repeats the last bytes.
// Writes whole 8-byte words, up to COPY_OVERRUN bytes past the copy; the
// window has room for that, and the bytes are overwritten or never delivered.
inline void copy_match(uint8_t* dst, std::size_t distance, std::size_t length) {
    const uint8_t* src = dst - distance;
    uint8_t* const stop = dst + length;
    if (distance >= 8) {
        // Each word reads only bytes written before it. Most copies are short:
        // two words without a loop branch cover them.
        std::memcpy(dst, src, 8);
        std::memcpy(dst + 8, src + 8, 8);
        if (length <= 16) return;
        dst += 16;
        src += 16;
        do {
            std::memcpy(dst, src, 8);
            dst += 8;
            src += 8;
        } while (dst < stop);
    } else if (distance == 1) {
        uint64_t word = 0x0101010101010101u * *src;
        do {
            std::memcpy(dst, &word, 8);
            dst += 8;
        } while (dst < stop);
    } else {
        // The first 8 bytes one by one; after that the pattern repeats at a
        // multiple of the distance that is at least 8, so words can follow.
        for (unsigned i = 0; i < 8; ++i) dst[i] = src[i];
        const std::size_t period = distance * ((8 + distance - 1) / distance);
        for (dst += 8; dst < stop; dst += 8) std::memcpy(dst, dst - period, 8);
    }
}

// How a run of tokens ended (or that one token was decoded).
enum class token_result { decoded, end_marker, input_ended, too_far, output_refused };

// The longest literal token: the flag and 8 plain bits, or the flag and the
// longest literal code.
template <bool CODED>
constexpr unsigned LITERAL_TOKEN_BITS = 1 + (CODED ? format::MAX_LITERAL_CODE_BITS : format::LITERAL_BITS);

// In CAREFUL mode every field is checked against the bits left (the input
// has ended); otherwise the caller has made sure that enough bits are there.
template <bool CAREFUL>
inline bool missing(const bit_reader& in, unsigned n) {
    return CAREFUL && n > in.count;
}

// A literal, the flag bit (0) still unread: 8 plain bits or a literal code.
template <bool CAREFUL, bool CODED>
inline token_result decode_literal(bit_reader& in, uint8_t* window, std::size_t& pos) {
    if constexpr (!CODED) {
        if (missing<CAREFUL>(in, 1 + format::LITERAL_BITS)) return token_result::input_ended;
        window[pos++] = static_cast<uint8_t>(in.bits >> 1);
        in.drop(1 + format::LITERAL_BITS);
    } else {
        using detail::LITERAL_TABLES;
        unsigned e = LITERAL_TABLES.first[in.peek(1, detail::LITERAL_FIRST_BITS)];
        if ((e & detail::LITERAL_LINK) != 0) [[unlikely]]
            e = LITERAL_TABLES.second[(e & ~detail::LITERAL_LINK) +
                                      in.peek(1 + detail::LITERAL_FIRST_BITS, detail::LITERAL_SECOND_BITS)];
        const unsigned token_bits = 1 + (e >> 8);
        if (missing<CAREFUL>(in, token_bits)) return token_result::input_ended;
        window[pos++] = static_cast<uint8_t>(e);
        in.drop(token_bits);
    }
    return token_result::decoded;
}

// A copy or the end marker, the flag bit (1) still unread: a length code
// and its extra bits, then a distance code and its low bits (2 for a
// length-2 copy, D otherwise). At most 30 bits.
template <bool CAREFUL>
inline token_result decode_copy(bit_reader& in, uint8_t* window, std::size_t& pos, unsigned dictionary_code) {
    const detail::length_entry len = detail::LENGTH_TABLE[in.peek(1, format::MAX_LENGTH_CODE_BITS)];
    const unsigned length_bits = len.length_bits;
    if (missing<CAREFUL>(in, length_bits)) return token_result::input_ended;
    const unsigned length = len.base + (static_cast<uint32_t>(in.bits >> len.extra_shift) & len.extra_mask);
    if (length == format::END_MARKER_LENGTH) {
        in.drop(length_bits);
        return token_result::end_marker;
    }

    const detail::code_entry dist =
        detail::DISTANCE_TABLE[in.peek(length_bits, format::MAX_DISTANCE_CODE_BITS)];
    const unsigned low_bits = len.short_copy ? format::SHORT_COPY_LOW_BITS : dictionary_code;
    const unsigned token_bits = length_bits + dist.bits + low_bits;
    if (missing<CAREFUL>(in, token_bits)) return token_result::input_ended;
    const std::size_t distance =
        (std::size_t{dist.symbol} << low_bits) + in.peek(length_bits + dist.bits, low_bits) + 1;
    // The first bytes of the output have no history: reaching before them is damage.
    if (distance > pos) return token_result::too_far;
    in.drop(token_bits);
    copy_match(window + pos, distance, length);
    pos += length;
    return token_result::decoded;
}

// One token with every field checked, for the last bytes of the input.
template <bool CODED>
token_result decode_last_token(decoder& d) {
    d.in.refill_bytes();
    if (missing<true>(d.in, 1)) return token_result::input_ended;
    if ((d.in.bits & 1) == 0) return decode_literal<true, CODED>(d.in, d.work.window, d.pos);
    return decode_copy<true>(d.in, d.work.window, d.pos, d.dictionary_code);
}

status read_header(decoder& d) {
    top_up_input(d);
    if (d.in.bytes_left() < format::HEADER_BYTES) return status::input_ended;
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

// The hot loop: runs while at least 8 input bytes are buffered and the
// window has room for the longest token, so no token needs a check. The
// reader and position are copied into locals: the window stores would
// otherwise force the compiler to reload them after every byte.
template <bool CODED>
token_result decode_fast(decoder& d) {
    bit_reader in = d.in;
    std::size_t pos = d.pos;
    uint8_t* const window = d.work.window;
    const unsigned dictionary_code = d.dictionary_code;
    token_result r = token_result::decoded;
    while (in.bytes_left() >= 8 && pos <= TOKEN_START_LIMIT) {
        in.refill_wide();  // at least 56 bits: room for any one token
        if ((in.bits & 1) != 0) {
            r = decode_copy<false>(in, window, pos, dictionary_code);
            if (r != token_result::decoded) break;
        } else {
            decode_literal<false, CODED>(in, window, pos);
        }
        // Literals come in runs: take those whose bits are already in.
        while ((in.bits & 1) == 0 && in.count >= LITERAL_TOKEN_BITS<CODED>)
            decode_literal<false, CODED>(in, window, pos);
    }
    d.in = in;
    d.pos = pos;
    return r;
}

token_result decode_tokens(decoder& d) {
    for (;;) {
        if (d.pos > TOKEN_START_LIMIT) {
            if (!deliver(d)) return token_result::output_refused;
            slide_window(d);
        }
        token_result r;
        if (d.in.bytes_left() >= 8) {
            r = d.coded_literals ? decode_fast<true>(d) : decode_fast<false>(d);
        } else if (!d.input_done) {
            top_up_input(d);
            continue;
        } else {
            // The last few bytes of the input.
            r = d.coded_literals ? decode_last_token<true>(d) : decode_last_token<false>(d);
        }
        if (r != token_result::decoded) return r;
    }
}

}  // namespace

status decompress(const byte_source& source, const byte_sink& sink, void* work_area) {
    if (source.read == nullptr || sink.write == nullptr || work_area == nullptr)
        return status::invalid_parameters;
    auto* aligned = reinterpret_cast<decoder_work*>(
        (reinterpret_cast<std::uintptr_t>(work_area) + alignof(decoder_work) - 1) &
        ~(std::uintptr_t{alignof(decoder_work)} - 1));
    decoder d{source, sink, *aligned, {}};
    d.in.next = d.in.end = aligned->input;

    if (const status s = read_header(d); s != status::ok) return s;
    const token_result r = decode_tokens(d);
    // Whatever the ending, the whole tokens decoded so far go out first.
    if (r == token_result::output_refused || !deliver(d)) return status::output_failed;
    switch (r) {
        case token_result::end_marker:
            return status::ok;
        case token_result::too_far:
            return status::distance_too_far;
        case token_result::input_ended:
            return status::input_ended;
        case token_result::decoded:
        case token_result::output_refused:
            break;
    }
    return status::output_failed;
}

}  // namespace packed
