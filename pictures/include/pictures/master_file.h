// Stadium master files: one packed stream holding a panorama, rows of
// PANORAMA_WIDTH palette indices from the top.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "packed_stream.hpp"

namespace pictures {

// Told the bytes of the input taken so far, now and then, as a long
// packing or unpacking goes on (the kit's progress line).
struct byte_progress {
    void (*told)(void* context, uint64_t done) = nullptr;
    void* context = nullptr;
};

// Packs panorama bytes the way the game packs its files
// (stadium_files/game_packing.h), with the default encoder level.
packed::result pack_master(std::span<const uint8_t> panorama, byte_progress progress = {});

// Unpacks a master file, refusing to grow past max_bytes (a hostile stream
// can expand a lot). On failure bytes holds what was decoded before it.
struct unpacked_master {
    packed::status code = packed::status::ok;
    bool too_large = false;
    std::vector<uint8_t> bytes;
};
unpacked_master unpack_master(std::span<const uint8_t> master, size_t max_bytes, byte_progress progress = {});

}  // namespace pictures
