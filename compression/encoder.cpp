// compress(): parameter checks, the streaming loop and the stream's frame
// (header and end marker). Token choice lives in the parse strategies.
#include <cstring>
#include <new>

#include "compression/callback_operations.h"
#include "compression/encoder_emit.h"
#include "compression/encoder_levels.h"
#include "compression/encoder_state.h"
#include "compression/parse.h"

namespace packed {
namespace {

using namespace encoder;

bool dictionary_code_of(uint16_t size, uint8_t& code) {
    for (unsigned c = format::MIN_DICTIONARY_CODE; c <= format::MAX_DICTIONARY_CODE; ++c)
        if (size == format::dictionary_bytes(c)) {
            code = static_cast<uint8_t>(c);
            return true;
        }
    return false;
}

encoder_state* place_state(void* work_area) {
    auto address = reinterpret_cast<std::uintptr_t>(work_area);
    address = (address + alignof(encoder_state) - 1) & ~std::uintptr_t{alignof(encoder_state) - 1};
    return new (reinterpret_cast<void*>(address)) encoder_state;
}

// Tops the input buffer up until it is full or the source has ended. The
// source may hand over fewer bytes than asked for; only a 0 ends the input.
void fill_input(encoder_state& s) {
    while (!s.input_done && s.window.filled < INPUT_BUFFER_BYTES) {
        auto want = static_cast<uint16_t>(INPUT_BUFFER_BYTES - s.window.filled);
        uint16_t count = want;
        uint16_t got = s.source.read(s.source.context, s.input + s.window.filled, &count);
        if (got > want) got = want;  // never trust more than the space offered
        if (got == 0) {
            s.input_done = true;
            std::memset(s.input + s.window.filled, 0, INPUT_PADDING_BYTES);
        } else
            s.window.filled += got;
    }
}

// Drops input that has left the dictionary, keeping the positions tied to
// the same absolute offsets.
void slide_input(encoder_state& s) {
    if (s.position <= format::MAX_DICTIONARY_BYTES) return;
    uint32_t shift = s.position - format::MAX_DICTIONARY_BYTES;
    std::memmove(s.input, s.input + shift, s.window.filled - shift);
    s.window.filled -= shift;
    s.window.base += shift;
    s.position -= shift;
    parse_slide(s, shift);
    if (s.input_done) std::memset(s.input + s.window.filled, 0, INPUT_PADDING_BYTES);
}

// The caller's literal mode goes into header byte 0 as it stands.
static_assert(LITERALS_BINARY == format::LITERAL_MODE_BINARY && LITERALS_CODED == format::LITERAL_MODE_CODED);

}  // namespace

status compress_through(const byte_source& source, const byte_sink& sink, void* work_area,
                        uint16_t literal_mode, uint16_t dictionary_size, int level) {
    uint8_t dictionary_code = 0;
    if (work_area == nullptr || source.read == nullptr || sink.write == nullptr)
        return status::invalid_parameters;
    if (literal_mode != LITERALS_BINARY && literal_mode != LITERALS_CODED) return status::invalid_parameters;
    if (!dictionary_code_of(dictionary_size, dictionary_code)) return status::invalid_parameters;
    if (level < MIN_LEVEL || level > MAX_LEVEL) return status::invalid_parameters;

    encoder_state& s = *place_state(work_area);
    s.window = {s.input, 0, 0, dictionary_size};
    s.position = 0;
    s.input_done = false;
    s.coded_literals = literal_mode == LITERALS_CODED;
    s.dictionary_code = dictionary_code;
    s.level = LEVELS[level - MIN_LEVEL];
    s.source = source;
    s.sink = sink;
    parse_reset(s);
    writer_start(s.writer, &s.sink);

    put_bits(s.writer, static_cast<uint8_t>(literal_mode), 8);
    put_bits(s.writer, dictionary_code, 8);

    for (;;) {
        fill_input(s);
        if (s.position >= s.window.filled) break;  // only when the input has ended
        uint32_t end =
            s.position + (s.level.parse == strategy::shortest ? SHORTEST_BLOCK_BYTES : BLOCK_BYTES);
        if (end > s.window.filled) end = s.window.filled;
        s.position = parse_block(s, end);
        if (s.writer.failed) return status::output_failed;
        slide_input(s);
    }

    put_field(s.writer, LENGTH_FIELDS[format::END_MARKER_LENGTH]);
    writer_finish(s.writer);
    return s.writer.failed ? status::output_failed : status::ok;
}

}  // namespace packed
