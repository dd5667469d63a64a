// The packed stream library: compress and decompress through caller-supplied
// source and sink callbacks, with all state in a caller-supplied work area.
//
// The library never allocates. It reads its input only through the source,
// calls source and sink as often as it likes with chunk sizes of its own
// choosing, and has delivered all of its output, in order, through the sink
// before it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace packed {

// Every result of the library. Damaged data and running out of input or
// output are different failures: see `is_damaged`.
enum class status : uint8_t {
    ok = 0,
    invalid_parameters,  // mode, dictionary size or level not supported, or a null callback; nothing read
    bad_header,          // damaged: header byte 0 or 1 holds a value the format does not define
    distance_too_far,    // damaged: a copy reaches back before the first output byte
    input_ended,         // the input ended before the end marker (also: fewer than 2 bytes)
    output_failed,       // a context sink refused its bytes (disk full, closed pipe)
};

constexpr bool is_damaged(status s) {
    return s == status::bad_header || s == status::distance_too_far;
}

// A short, lower-case description for messages ("input ended before the end marker").
const char* status_text(status s);

// Literal modes and dictionary sizes as the caller passes them.
inline constexpr uint16_t LITERALS_BINARY = 0;
inline constexpr uint16_t LITERALS_CODED = 1;
inline constexpr uint16_t DEFAULT_DICTIONARY_SIZE = 4096;

// Work area sizes. Any alignment of the work area pointer is accepted. Each
// is tied to the layout it holds by a static_assert beside that layout.
inline constexpr std::size_t COMPRESS_WORK_BYTES = 67520;
inline constexpr std::size_t DECOMPRESS_WORK_BYTES = 12574;

// The plain callback form, for callers that keep their state in file-level
// variables. A source copies up to *count bytes into buffer, stores the number
// delivered into *count and returns it; 0 means end of input. A sink takes all
// *count bytes in buffer.
using source_callback = uint16_t (*)(uint8_t* buffer, uint16_t* count);
using sink_callback = void (*)(uint8_t* buffer, uint16_t* count);

status compress(source_callback source, sink_callback sink, void* work_area, const uint16_t* literal_mode,
                const uint16_t* dictionary_size);
status decompress(source_callback source, sink_callback sink, void* work_area);

// The context form, for callers that need state of their own (the kit, tests).
// A sink may refuse its bytes by returning false: the operation then stops
// and returns status::output_failed.
struct byte_source {
    uint16_t (*read)(void* context, uint8_t* buffer, uint16_t* count);
    void* context;
};
struct byte_sink {
    bool (*write)(void* context, const uint8_t* buffer, uint16_t count);
    void* context;
};

// Encoder effort. DEFAULT_LEVEL is what the tool writes.
inline constexpr int MIN_LEVEL = 1;
inline constexpr int MAX_LEVEL = 9;
inline constexpr int DEFAULT_LEVEL = 9;

status compress(const byte_source& source, const byte_sink& sink, void* work_area, uint16_t literal_mode,
                uint16_t dictionary_size, int level = DEFAULT_LEVEL);
status decompress(const byte_source& source, const byte_sink& sink, void* work_area);

// In-memory convenience over the context form.
struct result {
    status code = status::ok;
    std::vector<uint8_t> bytes;  // on failure: everything produced before it
};

// source_chunk bounds how many bytes the source hands over per call (tests
// use it to prove the result does not depend on chunking).
result compress_bytes(std::span<const uint8_t> input, uint16_t literal_mode = LITERALS_BINARY,
                      uint16_t dictionary_size = DEFAULT_DICTIONARY_SIZE, int level = DEFAULT_LEVEL,
                      uint16_t source_chunk = UINT16_MAX);
result decompress_bytes(std::span<const uint8_t> input, uint16_t source_chunk = UINT16_MAX);

// Decompresses at most max_bytes: a stream that unpacks to more stops with
// status::output_failed and the bytes of the chunks that fitted (a hostile
// stream can expand a lot).
result decompress_bytes_at_most(std::span<const uint8_t> input, std::size_t max_bytes);

}  // namespace packed
