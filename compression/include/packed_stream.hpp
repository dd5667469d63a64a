// The packed stream library, C++ interface: compress and decompress through
// caller-supplied source and sink callbacks, with all state in a
// caller-supplied work area, and whole-buffer helpers over them.
//
// Everything here is inline code over the C interface (packed_stream.h,
// included here): the library itself exports C functions only, so a C++
// program may be built with any compiler, standard library and exception
// setting. It needs C++17; std::span overloads are added where the standard
// library has std::span.
//
// The callback operations never allocate. They read their input only
// through the source, call source and sink as often as they like with chunk
// sizes of their own choosing, and have delivered all of their output, in
// order, through the sink before they return. There is no global state: any
// number of threads may run them at once, each with its own work area.
#pragma once

#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 201703L
#error "packed_stream.hpp needs C++17 or later; C and older C++ use packed_stream.h"
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>
#if defined(__has_include)
#if __has_include(<version>)
#include <version>
#endif
#endif
#if defined(__cpp_lib_span)
#include <span>
#endif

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
inline const char* status_text(status s) {
    return packed_status_text(static_cast<int>(s));
}

// Literal modes and dictionary sizes as the caller passes them.
inline constexpr uint16_t LITERALS_BINARY = PACKED_LITERALS_BINARY;
inline constexpr uint16_t LITERALS_CODED = PACKED_LITERALS_CODED;
inline constexpr uint16_t MIN_DICTIONARY_SIZE = PACKED_MIN_DICTIONARY_SIZE;
inline constexpr uint16_t MAX_DICTIONARY_SIZE = PACKED_MAX_DICTIONARY_SIZE;
inline constexpr uint16_t DEFAULT_DICTIONARY_SIZE = PACKED_DEFAULT_DICTIONARY_SIZE;

// Work area sizes of this header's version (see packed_compress_work_bytes
// for a library that may be newer). Any alignment of the work area pointer
// is accepted. Each is tied to the layout it holds by a static_assert
// beside that layout.
inline constexpr std::size_t COMPRESS_WORK_BYTES = PACKED_COMPRESS_WORK_BYTES;
inline constexpr std::size_t DECOMPRESS_WORK_BYTES = PACKED_DECOMPRESS_WORK_BYTES;

// Encoder effort. DEFAULT_LEVEL is what the tool writes; MAX_LEVEL writes
// the shortest stream the format allows, except after a repeated pattern
// longer than 4096 bytes whose cheapest tilings drift apart (up to 2 bytes
// more; see packed_stream.h and docs/library.md).
inline constexpr int MIN_LEVEL = PACKED_MIN_LEVEL;
inline constexpr int MAX_LEVEL = PACKED_MAX_LEVEL;
inline constexpr int DEFAULT_LEVEL = PACKED_DEFAULT_LEVEL;

// The context form, for callers that need state of their own (the kit, tests).
// A source copies up to *count bytes into buffer, stores the number delivered
// into *count and returns it; 0 means end of input, and PACKED_READ_FAILED a
// failed read (the operation then returns status::input_failed). A sink may
// refuse its bytes by returning false: the operation then stops and returns
// status::output_failed.
struct byte_source {
    uint16_t (*read)(void* context, uint8_t* buffer, uint16_t* count);
    void* context;
};
struct byte_sink {
    bool (*write)(void* context, const uint8_t* buffer, uint16_t count);
    void* context;
};

// The plain callback form, for callers that keep their state in file-level
// variables. The source as above; a sink takes all *count bytes in buffer.
using source_callback = uint16_t (*)(uint8_t* buffer, uint16_t* count);
using sink_callback = void (*)(uint8_t* buffer, uint16_t* count);

// Adapters from the C++ callbacks to the C ones; not for callers.
namespace adapters {

inline int write_sink(void* context, const uint8_t* buffer, uint16_t count) {
    const byte_sink& sink = *static_cast<const byte_sink*>(context);
    return sink.write(sink.context, buffer, count) ? 1 : 0;
}

inline uint16_t read_plain(void* context, uint8_t* buffer, uint16_t* count) {
    return (*static_cast<const source_callback*>(context))(buffer, count);
}

// The plain sink takes a mutable pointer for historical reasons; it only
// reads the bytes, and it cannot refuse them.
inline int write_plain(void* context, const uint8_t* buffer, uint16_t count) {
    (*static_cast<const sink_callback*>(context))(const_cast<uint8_t*>(buffer), &count);
    return 1;
}

struct memory_reader {
    const uint8_t* next;
    std::size_t left;
    uint16_t chunk;
};

inline uint16_t read_memory(void* context, uint8_t* buffer, uint16_t* count) {
    memory_reader& r = *static_cast<memory_reader*>(context);
    std::size_t n = r.left;
    if (n > *count) n = *count;
    if (n > r.chunk) n = r.chunk;
    if (n != 0) std::memcpy(buffer, r.next, n);
    r.next += n;
    r.left -= n;
    *count = static_cast<uint16_t>(n);
    return *count;
}

struct capped_output {
    std::vector<uint8_t>* bytes;
    std::size_t cap;
    bool over_cap;
};

// Takes what fits under the cap; a chunk that does not fit whole is refused
// after its first bytes, so the result is the same whatever the chunking.
inline bool append_capped(void* context, const uint8_t* buffer, uint16_t count) {
    capped_output& out = *static_cast<capped_output*>(context);
    const std::size_t room = out.cap - out.bytes->size();
    out.over_cap = count > room;
    const std::size_t taken = out.over_cap ? room : count;
    out.bytes->insert(out.bytes->end(), buffer, buffer + taken);
    return !out.over_cap;
}

// A chunk of 0 would read as the end of the input at once; take it as 1.
inline uint16_t usable_chunk(uint16_t source_chunk) {
    return source_chunk == 0 ? uint16_t{1} : source_chunk;
}

}  // namespace adapters

inline status compress(const byte_source& source, const byte_sink& sink, void* work_area,
                       uint16_t literal_mode, uint16_t dictionary_size, int level = DEFAULT_LEVEL) {
    if (sink.write == nullptr) return status::invalid_parameters;
    return static_cast<status>(packed_compress(source.read, source.context, adapters::write_sink,
                                               const_cast<byte_sink*>(&sink), work_area, literal_mode,
                                               dictionary_size, level));
}

inline status decompress(const byte_source& source, const byte_sink& sink, void* work_area) {
    if (sink.write == nullptr) return status::invalid_parameters;
    return static_cast<status>(packed_decompress(source.read, source.context, adapters::write_sink,
                                                 const_cast<byte_sink*>(&sink), work_area));
}

// The plain form at the default level.
inline status compress(source_callback source, sink_callback sink, void* work_area,
                       const uint16_t* literal_mode, const uint16_t* dictionary_size) {
    if (source == nullptr || sink == nullptr || literal_mode == nullptr || dictionary_size == nullptr)
        return status::invalid_parameters;
    return static_cast<status>(packed_compress(adapters::read_plain, &source, adapters::write_plain, &sink,
                                               work_area, *literal_mode, *dictionary_size, DEFAULT_LEVEL));
}

inline status decompress(source_callback source, sink_callback sink, void* work_area) {
    if (source == nullptr || sink == nullptr) return status::invalid_parameters;
    return static_cast<status>(
        packed_decompress(adapters::read_plain, &source, adapters::write_plain, &sink, work_area));
}

// In-memory convenience over the context form; these allocate (the work
// area and the result) and may throw std::bad_alloc.
struct result {
    status code = status::ok;
    std::vector<uint8_t> bytes;  // on failure: everything produced before it
};

namespace adapters {

inline result compress_memory(const uint8_t* input, std::size_t input_bytes, uint16_t literal_mode,
                              uint16_t dictionary_size, int level, uint16_t source_chunk) {
    result r;
    memory_reader reader{input, input_bytes, usable_chunk(source_chunk)};
    // The size the library linked in needs, which may be newer than this header.
    const std::unique_ptr<uint8_t[]> work(new uint8_t[packed_compress_work_bytes()]);
    capped_output out{&r.bytes, SIZE_MAX, false};
    r.code = compress(byte_source{read_memory, &reader}, byte_sink{append_capped, &out}, work.get(),
                      literal_mode, dictionary_size, level);
    return r;
}

inline result decompress_memory(const uint8_t* input, std::size_t input_bytes, std::size_t max_output,
                                uint16_t source_chunk) {
    result r;
    memory_reader reader{input, input_bytes, usable_chunk(source_chunk)};
    const std::unique_ptr<uint8_t[]> work(new uint8_t[packed_decompress_work_bytes()]);
    capped_output out{&r.bytes, max_output, false};
    r.code = decompress(byte_source{read_memory, &reader}, byte_sink{append_capped, &out}, work.get());
    if (r.code == status::output_failed && out.over_cap) r.code = status::output_too_small;
    return r;
}

// Bytes given as a pointer: a template, so that a braced list ({} or
// {data, size}) goes to the std::span or std::vector overload.
template <class Byte>
using if_byte = std::enable_if_t<std::is_same_v<Byte, uint8_t>, int>;

}  // namespace adapters

// The input as std::span where the standard library has it, as a
// std::vector where it does not, or as a pointer and a size. source_chunk
// bounds how many bytes the source hands over per call (tests use it to
// prove the result does not depend on chunking).
#if defined(__cpp_lib_span)
inline result compress_bytes(std::span<const uint8_t> input, uint16_t literal_mode = LITERALS_BINARY,
                             uint16_t dictionary_size = DEFAULT_DICTIONARY_SIZE, int level = DEFAULT_LEVEL,
                             uint16_t source_chunk = UINT16_MAX) {
    return adapters::compress_memory(input.data(), input.size(), literal_mode, dictionary_size, level,
                                     source_chunk);
}
#else
inline result compress_bytes(const std::vector<uint8_t>& input, uint16_t literal_mode = LITERALS_BINARY,
                             uint16_t dictionary_size = DEFAULT_DICTIONARY_SIZE, int level = DEFAULT_LEVEL,
                             uint16_t source_chunk = UINT16_MAX) {
    return adapters::compress_memory(input.data(), input.size(), literal_mode, dictionary_size, level,
                                     source_chunk);
}
#endif
template <class Byte, adapters::if_byte<Byte> = 0>
result compress_bytes(const Byte* input, std::size_t input_bytes, uint16_t literal_mode = LITERALS_BINARY,
                      uint16_t dictionary_size = DEFAULT_DICTIONARY_SIZE, int level = DEFAULT_LEVEL,
                      uint16_t source_chunk = UINT16_MAX) {
    return adapters::compress_memory(input, input_bytes, literal_mode, dictionary_size, level, source_chunk);
}

// A stream may expand some 188-fold: output beyond max_output bytes stops
// the decoding with status::output_too_small, `bytes` then holding the
// first max_output bytes.
#if defined(__cpp_lib_span)
inline result decompress_bytes(std::span<const uint8_t> input, std::size_t max_output = SIZE_MAX,
                               uint16_t source_chunk = UINT16_MAX) {
    return adapters::decompress_memory(input.data(), input.size(), max_output, source_chunk);
}
#else
inline result decompress_bytes(const std::vector<uint8_t>& input, std::size_t max_output = SIZE_MAX,
                               uint16_t source_chunk = UINT16_MAX) {
    return adapters::decompress_memory(input.data(), input.size(), max_output, source_chunk);
}
#endif
template <class Byte, adapters::if_byte<Byte> = 0>
result decompress_bytes(const Byte* input, std::size_t input_bytes, std::size_t max_output = SIZE_MAX,
                        uint16_t source_chunk = UINT16_MAX) {
    return adapters::decompress_memory(input, input_bytes, max_output, source_chunk);
}

// Added in 2.1.

// True for every failure and for any value outside the enum; false for ok
// and the push calls' progress (needs_input, needs_room).
inline bool is_error(status s) {
    return packed_is_error(static_cast<int>(s)) != 0;
}

// A stream's header, read without decoding: on status::ok literal_mode is
// LITERALS_BINARY or LITERALS_CODED and dictionary_size 1024, 2048 or 4096;
// otherwise both are 0 (input_ended for fewer than 2 bytes, bad_header for
// values the format does not define).
struct stream_header {
    status code = status::ok;
    int literal_mode = 0;
    int dictionary_size = 0;
};

inline stream_header read_header(const uint8_t* stream, std::size_t bytes) {
    stream_header h;
    int mode = 0, dictionary = 0;
    h.code = static_cast<status>(packed_read_header(stream, bytes, &mode, &dictionary));
    if (h.code == status::ok) {
        h.literal_mode = mode;
        h.dictionary_size = dictionary;
    }
    return h;
}
#if defined(__cpp_lib_span)
inline stream_header read_header(std::span<const uint8_t> stream) {
    return read_header(stream.data(), stream.size());
}
#endif

namespace adapters {

// The work area of a push stream, owned; allocated on the first start and
// kept for the next streams. A failed allocation is a status, never a throw.
class push_work {
  public:
    bool allocate(std::size_t bytes) noexcept {
        if (!area_) area_.reset(new (std::nothrow) uint8_t[bytes]);
        return area_ != nullptr;
    }
    void* get() const noexcept { return area_.get(); }

    // What run() answers before a stream has been started, or after a start
    // that failed: the library's own work area then holds no stream.
    status started = status::invalid_parameters;

  private:
    std::unique_ptr<uint8_t[]> area_;
};

using push_run_fn = int (*)(void*, const uint8_t*, std::size_t, std::size_t*, uint8_t*, std::size_t,
                            std::size_t*, int);

inline status run_push(const push_work& work, push_run_fn run, const uint8_t* in, std::size_t in_bytes,
                       std::size_t& in_used, uint8_t* out, std::size_t out_capacity, std::size_t& out_written,
                       bool finish) noexcept {
    in_used = 0;
    out_written = 0;
    if (work.started != status::ok) return work.started;
    if (work.get() == nullptr) return status::invalid_parameters;  // moved from
    return static_cast<status>(
        run(work.get(), in, in_bytes, &in_used, out, out_capacity, &out_written, finish ? 1 : 0));
}

}  // namespace adapters

// Push compression with a work area of its own (packed_encoder_start and
// packed_encoder_run): start() a stream, then run() with input and output
// room in pieces, as the C calls take them. Movable, not copyable; nothing
// throws: an allocation that fails makes start() and every run() after it
// return status::out_of_memory, and run() before any start()
// status::invalid_parameters. start() again begins the next stream in the
// same work area.
class push_encoder {
  public:
    status start(uint16_t literal_mode = LITERALS_BINARY, uint16_t dictionary_size = DEFAULT_DICTIONARY_SIZE,
                 int level = DEFAULT_LEVEL) noexcept {
        if (!work_.allocate(packed_encoder_work_bytes())) return work_.started = status::out_of_memory;
        return work_.started = static_cast<status>(
                   packed_encoder_start(work_.get(), literal_mode, dictionary_size, level));
    }
    status run(const uint8_t* in, std::size_t in_bytes, std::size_t& in_used, uint8_t* out,
               std::size_t out_capacity, std::size_t& out_written, bool finish) noexcept {
        return adapters::run_push(work_, packed_encoder_run, in, in_bytes, in_used, out, out_capacity,
                                  out_written, finish);
    }

  private:
    adapters::push_work work_;
};

// Push decompression, likewise over packed_decoder_start and
// packed_decoder_run: it takes no byte past the stream's end.
class push_decoder {
  public:
    status start() noexcept {
        if (!work_.allocate(packed_decoder_work_bytes())) return work_.started = status::out_of_memory;
        return work_.started = static_cast<status>(packed_decoder_start(work_.get()));
    }
    status run(const uint8_t* in, std::size_t in_bytes, std::size_t& in_used, uint8_t* out,
               std::size_t out_capacity, std::size_t& out_written, bool finish) noexcept {
        return adapters::run_push(work_, packed_decoder_run, in, in_bytes, in_used, out, out_capacity,
                                  out_written, finish);
    }

  private:
    adapters::push_work work_;
};

}  // namespace packed
