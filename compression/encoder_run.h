// The encoder's steps, shared by the callback loop (compress) and the push
// encoder: both hold the same state and call the same steps at the same
// points of the input, so they write the same stream.
#pragma once

#include <cstdint>

#include "compression/encoder_state.h"
#include "internal_namespace.h"

namespace packed_internal::encoder {

// Checks the parameters and lays a fresh encoder out in the work area, the
// stream's header already handed to the writer. Returns nullptr (and
// invalid_parameters in `result`) for a null work area or sink, or a mode,
// dictionary size or level the format or the encoder does not have.
encoder_state* encoder_begin(void* work_area, const byte_source& source, const byte_sink& sink,
                             uint16_t literal_mode, uint16_t dictionary_size, int level, status& result);

// The input is complete: what is held is all there will be.
void encoder_input_ended(encoder_state& s);

// A block is parsed once the input buffer is full or the input has ended.
inline bool encoder_block_ready(const encoder_state& s) {
    return s.window.filled == INPUT_BUFFER_BYTES || s.input_done;
}

// Encodes the next block and drops input that has left the dictionary.
// Needs encoder_block_ready and s.position < s.window.filled.
void encoder_block(encoder_state& s);

// The end marker and the padding; everything goes to the sink.
void encoder_end(encoder_state& s);

}  // namespace packed_internal::encoder
