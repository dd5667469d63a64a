// The callback operations behind packed_compress and packed_decompress, on
// the C++ callback types. Their names differ from the inline C++ interface's
// compress and decompress, which call the C functions.
#pragma once

#include <cstdint>

#include "internal_namespace.h"

namespace packed_internal {

status compress_through(const byte_source& source, const byte_sink& sink, void* work_area,
                        uint16_t literal_mode, uint16_t dictionary_size, int level);
status decompress_through(const byte_source& source, const byte_sink& sink, void* work_area);

}  // namespace packed_internal
