#include "stadium_prep/panorama_band.h"

#include <cstdio>
#include <cstring>

#include "packed_stream.hpp"
#include "platform/game_files.h"
#include "stadium_prep/heap_block.h"
#include "stadium_prep/stadium_name.h"

uint8_t panorama_band[BAND_BYTES];
uint32_t panorama_offset;

namespace {

// The master file being decompressed, shared with master_source.
std::FILE* master_file;

constexpr uint32_t BAND_START_OFFSET = BAND_FIRST_ROW * PANORAMA_WIDTH;
constexpr uint32_t BAND_END_OFFSET = BAND_END_ROW * PANORAMA_WIDTH;

}  // namespace

void load_panorama_band(const char* name) {
    // The name comes from outside; one that would reach beyond the stadiums
    // directory is treated like a master file that cannot be opened.
    if (!stadium_name_is_safe(name)) return;

    char path[sizeof "stadiums\\" + NAME_BYTES + sizeof ".sdm"];
    std::snprintf(path, sizeof path, "stadiums\\%.*s.sdm", static_cast<int>(NAME_BYTES), name);

    master_file = open_game_file(path, "rb");
    if (!master_file) return;

    panorama_offset = 0;
    void* work_area = take_block(packed::DECOMPRESS_WORK_BYTES);
    packed::decompress(master_source, band_sink, work_area);
    release_block(work_area);

    std::fclose(master_file);
    master_file = nullptr;
}

uint16_t master_source(uint8_t* buffer, uint16_t* count) {
    *count = static_cast<uint16_t>(std::fread(buffer, 1, *count, master_file));
    return *count;
}

void band_sink(uint8_t* buffer, uint16_t* count) {
    const uint32_t n = *count;
    if (n == 0) return;

    // The part of [offset, offset + n) that lies in the band's stream range.
    // Widened so a stream longer than 4 GiB cannot wrap back into the band.
    const uint64_t start = panorama_offset;
    const uint64_t end = start + n;
    const uint64_t kept_start = start > BAND_START_OFFSET ? start : BAND_START_OFFSET;
    const uint64_t kept_end = end < BAND_END_OFFSET ? end : BAND_END_OFFSET;
    if (kept_start < kept_end)
        std::memcpy(panorama_band + (kept_start - BAND_START_OFFSET), buffer + (kept_start - start),
                    kept_end - kept_start);

    panorama_offset = end > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
}
