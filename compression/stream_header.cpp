// packed_read_header: a stream's literal mode and dictionary size, read
// from its two header bytes without decoding anything.
#include "compression/format.h"
#include "packed_stream.h"

namespace format = packed_internal::format;

extern "C" int packed_read_header(const uint8_t* stream, size_t bytes, int* literal_mode,
                                  int* dictionary_size) {
    if (stream == nullptr && bytes != 0) return PACKED_INVALID_PARAMETERS;
    // One byte has ended early whatever it holds, as in every decoder.
    if (bytes < format::HEADER_BYTES) return PACKED_INPUT_ENDED;
    const uint8_t mode = stream[0];
    const uint8_t code = stream[1];
    if (mode != format::LITERAL_MODE_BINARY && mode != format::LITERAL_MODE_CODED) return PACKED_BAD_HEADER;
    if (code < format::MIN_DICTIONARY_CODE || code > format::MAX_DICTIONARY_CODE) return PACKED_BAD_HEADER;
    if (literal_mode != nullptr)
        *literal_mode = mode == format::LITERAL_MODE_CODED ? PACKED_LITERALS_CODED : PACKED_LITERALS_BINARY;
    if (dictionary_size != nullptr) *dictionary_size = static_cast<int>(format::dictionary_bytes(code));
    return PACKED_OK;
}
