// From a stadium master file to the stadium view file in one streaming pass:
// the band of the unpacked panorama, then the views packed one at a time
// (pack_stadium_views). The master file arrives through a source and the pieces of
// the view file leave through a sink, so files and memory buffers serve
// alike.
#pragma once

#include <cstdint>

#include "packed_stream.hpp"
#include "stadium_files/view_packer.h"

// The work area serves the decompressor first, then the compressor.
static_assert(packed::COMPRESS_WORK_BYTES >= packed::DECOMPRESS_WORK_BYTES);

// Unpacks master into band, keeping the bytes of the band rows: band is
// cleared first, so what a short or damaged stream leaves out is zero.
// Returns the decompressor's status. work_area: packed::DECOMPRESS_WORK_BYTES.
packed::status load_band(const packed::byte_source& master, uint8_t band[BAND_BYTES], void* work_area);

// load_band, then pack_stadium_views. The views are packed whatever the status
// returned (the master file's), as the game's tool does.
packed::status prepare_view_file(const packed::byte_source& master, uint8_t band[BAND_BYTES],
                                 const view_packing_memory& memory, const view_file_sink& sink);
