// compress(): parameter checks, the streaming loop and the stream's frame
// (header and end marker). Token choice lives in the parse strategies.
#include <cstring>
#include <new>

#include "compression/callback_operations.h"
#include "compression/encoder_emit.h"
#include "compression/encoder_levels.h"
#include "compression/encoder_run.h"
#include "compression/encoder_state.h"
#include "compression/parse.h"
#include "compression/work_area.h"

namespace packed_internal {
namespace {

using namespace encoder;

// The sizes the header promises are the format's.
static_assert(format::dictionary_bytes(format::MIN_DICTIONARY_CODE) == MIN_DICTIONARY_SIZE &&
              format::MAX_DICTIONARY_BYTES == MAX_DICTIONARY_SIZE);

bool dictionary_code_of(uint16_t size, uint8_t& code) {
    for (unsigned c = format::MIN_DICTIONARY_CODE; c <= format::MAX_DICTIONARY_CODE; ++c)
        if (size == format::dictionary_bytes(c)) {
            code = static_cast<uint8_t>(c);
            return true;
        }
    return false;
}

encoder_state* place_state(void* work_area) {
    return new (detail::aligned_in<encoder_state>(work_area)) encoder_state;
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

encoder_state* encoder::encoder_begin(void* work_area, const byte_source& source, const byte_sink& sink,
                                      uint16_t literal_mode, uint16_t dictionary_size, int level,
                                      status& result) {
    uint8_t dictionary_code = 0;
    result = status::invalid_parameters;
    if (work_area == nullptr || sink.write == nullptr) return nullptr;
    if (literal_mode != LITERALS_BINARY && literal_mode != LITERALS_CODED) return nullptr;
    if (!dictionary_code_of(dictionary_size, dictionary_code)) return nullptr;
    if (level < MIN_LEVEL || level > MAX_LEVEL) return nullptr;
    result = status::ok;

    encoder_state& s = *place_state(work_area);
    s.window = {s.input, 0, 0, dictionary_size, dictionary_code};
    s.position = 0;
    s.input_done = false;
    s.coded_literals = literal_mode == LITERALS_CODED;
    s.level = LEVELS[level - MIN_LEVEL];
    s.source = source;
    s.sink = sink;
    parse_reset(s);
    writer_start(s.writer, &s.sink);

    put_bits(s.writer, static_cast<uint8_t>(literal_mode), 8);
    put_bits(s.writer, dictionary_code, 8);
    return &s;
}

void encoder::encoder_input_ended(encoder_state& s) {
    s.input_done = true;
    std::memset(s.input + s.window.filled, 0, INPUT_PADDING_BYTES);
}

void encoder::encoder_block(encoder_state& s) {
    uint32_t end = s.position + (s.level.parse == strategy::shortest ? SHORTEST_BLOCK_BYTES : BLOCK_BYTES);
    if (end > s.window.filled) end = s.window.filled;
    s.position = parse_block(s, end);
    slide_input(s);
}

void encoder::encoder_end(encoder_state& s) {
    put_field(s.writer, LENGTH_FIELDS[format::END_MARKER_LENGTH]);
    writer_finish(s.writer);
}

namespace {

// Tops the input buffer up until it is full or the source has ended. The
// source may hand over fewer bytes than asked for; only a 0 ends the input,
// and PACKED_READ_FAILED ends it as a failure.
bool fill_input(encoder_state& s) {
    while (!s.input_done && s.window.filled < INPUT_BUFFER_BYTES) {
        auto want = static_cast<uint16_t>(INPUT_BUFFER_BYTES - s.window.filled);
        uint16_t count = want;
        uint16_t got = s.source.read(s.source.context, s.input + s.window.filled, &count);
        if (got == PACKED_READ_FAILED) return false;
        if (got > want) got = want;  // never trust more than the space offered
        if (got == 0)
            encoder_input_ended(s);
        else
            s.window.filled += got;
    }
    return true;
}
static_assert(INPUT_BUFFER_BYTES < PACKED_READ_FAILED,
              "a read of the whole buffer is not taken for a failure");

}  // namespace

status compress_through(const byte_source& source, const byte_sink& sink, void* work_area,
                        uint16_t literal_mode, uint16_t dictionary_size, int level) {
    if (source.read == nullptr) return status::invalid_parameters;
    status result = status::ok;
    encoder_state* const state =
        encoder_begin(work_area, source, sink, literal_mode, dictionary_size, level, result);
    if (state == nullptr) return result;
    encoder_state& s = *state;

    for (;;) {
        if (!fill_input(s)) return status::input_failed;
        if (s.position >= s.window.filled) break;  // only when the input has ended
        encoder_block(s);
        if (s.writer.failed) return status::output_failed;
    }
    encoder_end(s);
    return s.writer.failed ? status::output_failed : status::ok;
}

}  // namespace packed_internal
