// The callback decoder's work area: an input buffer, then the output window.
// Apart so that the tests can place tokens at the window's last allowed
// starts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compression/format.h"
#include "compression/token_decoder.h"
#include "internal_namespace.h"

namespace packed_internal::detail {

inline constexpr std::size_t INPUT_BYTES = 1024;
// The rest of the work area: history, the bytes decoded since the last
// delivery and room for the longest token.
inline constexpr std::size_t WINDOW_BYTES = DECOMPRESS_WORK_BYTES - INPUT_BYTES;

// A token may start only at or below this window position, so that the
// longest copy with its overrun, or with a run of literals, still fits.
inline constexpr std::size_t TOKEN_START_LIMIT = WINDOW_BYTES - FAST_TOKEN_ROOM;

struct decoder_work {
    uint8_t input[INPUT_BYTES];
    uint8_t window[WINDOW_BYTES];
};
static_assert(sizeof(decoder_work) + alignof(decoder_work) - 1 <= DECOMPRESS_WORK_BYTES);
// After a delivery the history is kept and there must still be room to decode.
static_assert(TOKEN_START_LIMIT > format::MAX_DICTIONARY_BYTES + format::MAX_COPY_LENGTH);
static_assert(INPUT_BYTES <= UINT16_MAX && WINDOW_BYTES <= UINT16_MAX);
static_assert(INPUT_BYTES < PACKED_READ_FAILED, "a read of the whole buffer is not taken for a failure");

}  // namespace packed_internal::detail
