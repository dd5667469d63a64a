// The push encoder: the caller hands in input and output room in pieces.
// It runs the same steps as compress() at the same points of the input (a
// block once the input buffer is full or the input has ended), so any
// pattern of pieces gives the callback encoder's stream. The writer's sink
// is a buffer in the work area that holds one block's output; the next
// block is parsed only once the caller has taken all of it.
#include <cstdint>
#include <cstring>

#include "compression/encoder_run.h"
#include "compression/encoder_state.h"
#include "compression/work_area.h"
#include "packed_stream.h"

namespace packed_internal::encoder {
namespace {

// A block writes at most 14 bits per byte it covers (a coded literal; a
// copy costs at most 7 bits a byte) and covers at most PARSE_NODES bytes;
// the writer may add what its own buffer held, and the end marker closes.
inline constexpr std::size_t PENDING_BYTES = MAX_BLOCK_TOKEN_BITS / 8 + OUTPUT_BUFFER_BYTES + 16;
static_assert(PENDING_BYTES <= UINT16_MAX, "positions in `pending` are held in 16 bits");

inline constexpr int RUNNING = -1;

// Left by packed_encoder_start, first in the layout as the decoder's mark is
// in its own: a work area never started (or started as a decoder) is told
// apart before anything else in it is trusted.
inline constexpr uint32_t ENCODER_MARK = 0x7E5C0DE1;

struct push_encoder {
    uint32_t mark;
    uint16_t pending_begin;  // 16 bits each, so that the mark fits the work area
    uint16_t pending_end;
    encoder_state* state;  // in state_area
    int result;            // RUNNING, or what every later call returns
    bool finishing;
    bool closed;  // a call with finish has taken all its input: no more is taken
    bool ended;   // the end marker is in `pending`
    uint8_t pending[PENDING_BYTES];
    uint8_t state_area[COMPRESS_WORK_BYTES];
};

inline constexpr std::size_t PUSH_WORK_BYTES_NEEDED = sizeof(push_encoder) + alignof(push_encoder) - 1;
static_assert(PUSH_WORK_BYTES_NEEDED <= PACKED_ENCODER_WORK_BYTES,
              "the push encoder's layout outgrew PACKED_ENCODER_WORK_BYTES");

// The writer's sink. It never refuses a block's output; a refusal would be
// a fault of PENDING_BYTES, and fails the stream rather than lose bytes.
bool take_output(void* context, const uint8_t* buffer, uint16_t count) {
    auto& e = *static_cast<push_encoder*>(context);
    if (count > PENDING_BYTES - e.pending_end) return false;
    std::memcpy(e.pending + e.pending_end, buffer, count);
    e.pending_end = static_cast<uint16_t>(e.pending_end + count);
    return true;
}

std::size_t copy_pending(push_encoder& e, uint8_t* out, std::size_t room) {
    const std::size_t waiting = e.pending_end - e.pending_begin;
    const std::size_t n = waiting < room ? waiting : room;
    if (n != 0) std::memcpy(out, e.pending + e.pending_begin, n);
    e.pending_begin = static_cast<uint16_t>(e.pending_begin + n);
    return n;
}

int run(push_encoder& e, const uint8_t* in, size_t in_bytes, size_t& taken, uint8_t* out, size_t out_capacity,
        size_t& written) {
    encoder_state& s = *e.state;
    for (;;) {
        written += copy_pending(e, out + written, out_capacity - written);
        if (e.pending_begin != e.pending_end) return PACKED_NEEDS_ROOM;
        if (e.ended) return e.result = PACKED_OK;
        if (!s.input_done) {
            const std::size_t room = INPUT_BUFFER_BYTES - s.window.filled;
            const std::size_t n = room < in_bytes - taken ? room : in_bytes - taken;
            if (n != 0) std::memcpy(s.input + s.window.filled, in + taken, n);
            s.window.filled += static_cast<uint32_t>(n);
            taken += n;
            if (!encoder_block_ready(s)) {
                if (!e.finishing) return PACKED_NEEDS_INPUT;  // all input taken: the buffer has room
                encoder_input_ended(s);
            }
        }
        e.pending_begin = e.pending_end = 0;
        if (s.position < s.window.filled) {
            encoder_block(s);
        } else {
            encoder_end(s);
            e.ended = true;
        }
        if (s.writer.failed) return e.result = PACKED_OUTPUT_FAILED;
    }
}

}  // namespace
}  // namespace packed_internal::encoder

using namespace packed_internal::encoder;

extern "C" {

size_t packed_encoder_work_bytes(void) {
    return PACKED_ENCODER_WORK_BYTES;
}

int packed_encoder_start(void* work_area, int literal_mode, int dictionary_size, int level) {
    if (work_area == nullptr) return PACKED_INVALID_PARAMETERS;
    push_encoder& e = *packed_internal::detail::aligned_in<push_encoder>(work_area);
    e.mark = 0;  // a failed start leaves no stream, not the one before
    if (literal_mode < 0 || literal_mode > UINT16_MAX || dictionary_size < 0 || dictionary_size > UINT16_MAX)
        return PACKED_INVALID_PARAMETERS;
    packed::status result = packed::status::ok;
    e.state = encoder_begin(e.state_area, packed::byte_source{nullptr, nullptr},
                            packed::byte_sink{take_output, &e}, static_cast<uint16_t>(literal_mode),
                            static_cast<uint16_t>(dictionary_size), level, result);
    e.pending_begin = e.pending_end = 0;
    e.finishing = false;
    e.closed = false;
    e.ended = false;
    e.result = RUNNING;
    if (e.state != nullptr) e.mark = ENCODER_MARK;
    return static_cast<int>(result);
}

int packed_encoder_run(void* work_area, const uint8_t* in, size_t in_bytes, size_t* in_used, uint8_t* out,
                       size_t out_capacity, size_t* out_written, int finish) {
    // Each count that can be set is, also when the other pointer is null.
    if (in_used != nullptr) *in_used = 0;
    if (out_written != nullptr) *out_written = 0;
    if (in_used == nullptr || out_written == nullptr) return PACKED_INVALID_PARAMETERS;
    if (work_area == nullptr || (in == nullptr && in_bytes != 0) || (out == nullptr && out_capacity != 0))
        return PACKED_INVALID_PARAMETERS;
    push_encoder& e = *packed_internal::detail::aligned_in<push_encoder>(work_area);
    if (e.mark != ENCODER_MARK) return PACKED_INVALID_PARAMETERS;
    if (e.result != RUNNING)
        return in_bytes != 0 && e.result == PACKED_OK ? PACKED_INVALID_PARAMETERS : e.result;
    // Not input_done alone: a finishing call's input that exactly fills the
    // input buffer is all taken before the end is seen.
    if (e.closed && in_bytes != 0) return PACKED_INVALID_PARAMETERS;
    if (finish != 0) e.finishing = true;
    const int status = run(e, in, in_bytes, *in_used, out, out_capacity, *out_written);
    if (e.finishing && *in_used == in_bytes) e.closed = true;
    return status;
}

}  // extern "C"
