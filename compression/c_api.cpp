// The C interface's callback operations, work area sizes and version, as
// thin adapters onto the callback operations, and the buffer compressor.
#include <cstdlib>
#include <cstring>

#include "compression/callback_operations.h"

namespace {

// Pairs the C callback with its own context, because its int result has to become the bool that a
// byte_sink returns. The read callback needs no such wrapper and is passed on directly.
struct c_sink {
    packed_write_fn write;
    void* context;
};

// `context` is the c_sink on the stack of the running call, not the caller's context, which is
// unpacked here. Any nonzero result counts as accepted.
bool write_c(void* context, const uint8_t* buffer, uint16_t count) {
    const auto& sink = *static_cast<const c_sink*>(context);
    return sink.write(sink.context, buffer, count) != 0;
}

// The C side passes ints; only values that survive the narrowing unchanged
// may reach the C++ checks, so that 65536 is not taken for mode 0.
bool fits_u16(int value) {
    return value >= 0 && value <= UINT16_MAX;
}

// Shared by the callback and buffer entry points, so both reject out-of-range ints before any
// callback runs.
int compress_c(const packed::byte_source& source, const packed::byte_sink& sink, void* work_area,
               int literal_mode, int dictionary_size, int level) {
    if (!fits_u16(literal_mode) || !fits_u16(dictionary_size)) return PACKED_INVALID_PARAMETERS;
    return static_cast<int>(packed_internal::compress_through(source, sink, work_area,
                                                              static_cast<uint16_t>(literal_mode),
                                                              static_cast<uint16_t>(dictionary_size), level));
}

struct buffer_reader {
    const uint8_t* next;
    size_t left;
};

// `*count` carries the room in `buffer` on entry and the bytes delivered on return. With 5000
// bytes left and requests of 4096, successive calls give 4096, 904 and then 0, which marks the end
// of the input. The cast loses nothing, as n never exceeds the 16-bit request.
uint16_t read_buffer(void* context, uint8_t* buffer, uint16_t* count) {
    auto& r = *static_cast<buffer_reader*>(context);
    const auto n = static_cast<uint16_t>(r.left < *count ? r.left : *count);
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (n != 0) std::memcpy(buffer, r.next, n);
    r.next += n;
    r.left -= n;
    *count = n;
    return n;
}

// `full` records that a refusal was for lack of room, which the bool result alone cannot tell the
// caller. `used` never exceeds `capacity`.
struct buffer_writer {
    uint8_t* out;
    size_t capacity;
    size_t used;
    bool full;
};

// Refuses a chunk that does not fit whole: nothing is written past the capacity.
bool write_buffer(void* context, const uint8_t* buffer, uint16_t count) {
    auto& w = *static_cast<buffer_writer*>(context);
    // Comparing with the remaining room avoids a sum that could overflow. With capacity 10 and 8
    // used, a chunk of 4 is refused and `used` stays 8.
    if (count > w.capacity - w.used) {
        w.full = true;
        return false;
    }
    if (count != 0) std::memcpy(w.out + w.used, buffer, count);
    w.used += count;
    return true;
}

}  // namespace

extern "C" {

const char* packed_version(void) {
    return PACKED_STREAM_VERSION;
}

unsigned packed_version_number(void) {
    return PACKED_STREAM_VERSION_NUMBER;
}

size_t packed_compress_work_bytes(void) {
    return packed::COMPRESS_WORK_BYTES;
}

size_t packed_decompress_work_bytes(void) {
    return packed::DECOMPRESS_WORK_BYTES;
}

int packed_compress(packed_read_fn read, void* read_context, packed_write_fn write, void* write_context,
                    void* work_area, int literal_mode, int dictionary_size, int level) {
    if (read == nullptr || write == nullptr) return PACKED_INVALID_PARAMETERS;
    // Lives on this stack frame, so the pointer in the byte_sink is valid only until this call
    // returns.
    c_sink sink{write, write_context};
    return compress_c(packed::byte_source{read, read_context}, packed::byte_sink{write_c, &sink}, work_area,
                      literal_mode, dictionary_size, level);
}

int packed_decompress(packed_read_fn read, void* read_context, packed_write_fn write, void* write_context,
                      void* work_area) {
    if (read == nullptr || write == nullptr) return PACKED_INVALID_PARAMETERS;
    c_sink sink{write, write_context};
    return static_cast<int>(packed_internal::decompress_through(
        packed::byte_source{read, read_context}, packed::byte_sink{write_c, &sink}, work_area));
}

int packed_compress_buffer_work(const uint8_t* in, size_t in_bytes, uint8_t* out, size_t out_capacity,
                                size_t* out_bytes, void* work_area, int literal_mode, int dictionary_size,
                                int level) {
    // Checked on its own first, because the size is zeroed before the other checks; every later
    // failure then leaves it 0.
    if (out_bytes == nullptr) return PACKED_INVALID_PARAMETERS;
    *out_bytes = 0;
    if ((in == nullptr && in_bytes != 0) || (out == nullptr && out_capacity != 0) || work_area == nullptr)
        return PACKED_INVALID_PARAMETERS;
    buffer_reader reader{in, in_bytes};
    buffer_writer writer{out, out_capacity, 0, false};
    int status =
        compress_c(packed::byte_source{read_buffer, &reader}, packed::byte_sink{write_buffer, &writer},
                   work_area, literal_mode, dictionary_size, level);
    // Turns the general sink failure into the specific status when write_buffer refused for lack
    // of room.
    if (status == PACKED_OUTPUT_FAILED && writer.full) status = PACKED_OUTPUT_TOO_SMALL;
    // On failure `out` may already hold the chunks accepted so far, but their size is not
    // reported.
    if (status == PACKED_OK) *out_bytes = writer.used;
    return status;
}

int packed_compress_buffer(const uint8_t* in, size_t in_bytes, uint8_t* out, size_t out_capacity,
                           size_t* out_bytes, int literal_mode, int dictionary_size, int level) {
    if (out_bytes == nullptr) return PACKED_INVALID_PARAMETERS;
    *out_bytes = 0;
    if ((in == nullptr && in_bytes != 0) || (out == nullptr && out_capacity != 0))
        return PACKED_INVALID_PARAMETERS;
    // Allocated only after the pointer checks, so bad pointers cost no allocation. The single call
    // below returns through the free, whatever its status.
    void* work_area = std::malloc(packed::COMPRESS_WORK_BYTES);
    if (work_area == nullptr) return PACKED_OUT_OF_MEMORY;
    const int status = packed_compress_buffer_work(in, in_bytes, out, out_capacity, out_bytes, work_area,
                                                   literal_mode, dictionary_size, level);
    std::free(work_area);
    return status;
}

}  // extern "C"
