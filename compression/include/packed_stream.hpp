// The packed stream library, C++ interface: compress and decompress through
// caller-supplied source and sink callbacks, with all state in a
// caller-supplied work area, and whole-buffer helpers over them.
//
// The callback operations never allocate. They read their input only
// through the source, call source and sink as often as they like with chunk
// sizes of their own choosing, and have delivered all of their output, in
// order, through the sink before they return. There is no global state: any
// number of threads may run them at once, each with its own work area. The
// C interface (packed_stream.h, included here) adds the buffer functions,
// the size bound and the version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "packed_stream.h"

namespace packed {

// Every result of the library, with the numbers of enum packed_status.
// Damaged data and running out of input or output are different failures:
// see `is_damaged`.
enum class status : uint8_t {
    ok = PACKED_OK,
    invalid_parameters = PACKED_INVALID_PARAMETERS,  // mode, dictionary size or level not supported, or a
                                                     // null callback or work area; nothing read
    bad_header = PACKED_BAD_HEADER,  // damaged: header byte 0 or 1 holds a value the format does not define
    distance_too_far = PACKED_DISTANCE_TOO_FAR,  // damaged: a copy reaches back before the first output byte
    input_ended = PACKED_INPUT_ENDED,      // the input ended before the end marker (also: fewer than 2 bytes)
    output_failed = PACKED_OUTPUT_FAILED,  // a context sink refused its bytes (disk full, closed pipe)
    output_too_small = PACKED_OUTPUT_TOO_SMALL,  // the output cap or buffer cannot hold the result
    out_of_memory = PACKED_OUT_OF_MEMORY,        // a buffer function could not allocate its work area
    input_failed = PACKED_INPUT_FAILED,          // a source reported a failure (PACKED_READ_FAILED)
    needs_input = PACKED_NEEDS_INPUT,            // push calls only: call again with more input
    needs_room = PACKED_NEEDS_ROOM,              // push calls only: call again with output room
};
static_assert(static_cast<int>(status::needs_room) == PACKED_NEEDS_ROOM &&
                  PACKED_NEEDS_ROOM == PACKED_NEEDS_INPUT + 1 &&
                  PACKED_NEEDS_INPUT == PACKED_INPUT_FAILED + 1 &&
                  PACKED_INPUT_FAILED == PACKED_OUT_OF_MEMORY + 1 &&
                  PACKED_OUT_OF_MEMORY == PACKED_OUTPUT_TOO_SMALL + 1,
              "every C status has its C++ value, the last one included");

constexpr bool is_damaged(status s) {
    return s == status::bad_header || s == status::distance_too_far;
}

// A short, lower-case description for messages ("input ended before the end marker").
PACKED_API const char* status_text(status s);

// Literal modes and dictionary sizes as the caller passes them.
inline constexpr uint16_t LITERALS_BINARY = PACKED_LITERALS_BINARY;
inline constexpr uint16_t LITERALS_CODED = PACKED_LITERALS_CODED;
inline constexpr uint16_t DEFAULT_DICTIONARY_SIZE = PACKED_DEFAULT_DICTIONARY_SIZE;

// Work area sizes. Any alignment of the work area pointer is accepted. Each
// is tied to the layout it holds by a static_assert beside that layout.
inline constexpr std::size_t COMPRESS_WORK_BYTES = PACKED_COMPRESS_WORK_BYTES;
inline constexpr std::size_t DECOMPRESS_WORK_BYTES = PACKED_DECOMPRESS_WORK_BYTES;

// The plain callback form, for callers that keep their state in file-level
// variables. A source copies up to *count bytes into buffer, stores the number
// delivered into *count and returns it; 0 means end of input, and
// PACKED_READ_FAILED a failure (the operation returns status::input_failed).
// A sink takes all *count bytes in buffer.
using source_callback = uint16_t (*)(uint8_t* buffer, uint16_t* count);
using sink_callback = void (*)(uint8_t* buffer, uint16_t* count);

PACKED_API status compress(source_callback source, sink_callback sink, void* work_area,
                           const uint16_t* literal_mode, const uint16_t* dictionary_size);
PACKED_API status decompress(source_callback source, sink_callback sink, void* work_area);

// The context form, for callers that need state of their own (the kit, tests).
// A sink may refuse its bytes by returning false: the operation then stops
// and returns status::output_failed. A source reports a failed read by
// returning PACKED_READ_FAILED: status::input_failed.
struct byte_source {
    uint16_t (*read)(void* context, uint8_t* buffer, uint16_t* count);
    void* context;
};
struct byte_sink {
    bool (*write)(void* context, const uint8_t* buffer, uint16_t count);
    void* context;
};

// Encoder effort. DEFAULT_LEVEL is what the tool writes; MAX_LEVEL writes
// the shortest stream the format allows, except after a repeated pattern
// longer than 4096 bytes whose cheapest tilings drift apart (up to 2 bytes
// more; see packed_stream.h and docs/library.md).
inline constexpr int MIN_LEVEL = PACKED_MIN_LEVEL;
inline constexpr int MAX_LEVEL = PACKED_MAX_LEVEL;
inline constexpr int DEFAULT_LEVEL = PACKED_DEFAULT_LEVEL;

PACKED_API status compress(const byte_source& source, const byte_sink& sink, void* work_area,
                           uint16_t literal_mode, uint16_t dictionary_size, int level = DEFAULT_LEVEL);
PACKED_API status decompress(const byte_source& source, const byte_sink& sink, void* work_area);

// In-memory convenience over the context form; these allocate (the work
// area and the result) and may throw std::bad_alloc.
struct result {
    status code = status::ok;
    std::vector<uint8_t> bytes;  // on failure: everything produced before it
};

// source_chunk bounds how many bytes the source hands over per call (tests
// use it to prove the result does not depend on chunking).
PACKED_API result compress_bytes(std::span<const uint8_t> input, uint16_t literal_mode = LITERALS_BINARY,
                                 uint16_t dictionary_size = DEFAULT_DICTIONARY_SIZE,
                                 int level = DEFAULT_LEVEL, uint16_t source_chunk = UINT16_MAX);
// A stream may expand some 188-fold: output beyond max_output bytes stops
// the decoding with status::output_too_small, `bytes` then holding the
// first max_output bytes.
PACKED_API result decompress_bytes(std::span<const uint8_t> input, std::size_t max_output = SIZE_MAX,
                                   uint16_t source_chunk = UINT16_MAX);

}  // namespace packed
