/*
 * Packs and unpacks whole panoramas in memory, one library call each way; the game's packing
 * parameters are given only when packing.
 */
#include "pictures/master_file.h"

#include <utility>

#include "packed_stream.hpp"
#include "stadium_files/game_packing.h"

namespace pictures {

packed::result pack_master(std::span<const uint8_t> panorama) {
    return packed::compress_bytes(panorama, GAME_LITERAL_MODE, GAME_DICTIONARY_SIZE, packed::DEFAULT_LEVEL);
}

unpacked_master unpack_master(std::span<const uint8_t> master, size_t max_bytes) {
    packed::result r = packed::decompress_bytes(master, max_bytes);
    // The decoder reports output_too_small when max_bytes stops it.
    return {r.code, r.code == packed::status::output_too_small, std::move(r.bytes)};
}

}  // namespace pictures
