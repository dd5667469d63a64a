#include "stadium_prep/panorama_band.h"

#include <cerrno>
#include <cstdio>

#include "packed_stream.hpp"
#include "platform/game_files.h"
#include "stadium_files/file_names.h"
#include "stadium_files/master_band.h"
#include "stadium_files/stadium_name.h"
#include "stadium_prep/heap_block.h"

uint8_t panorama_band[BAND_BYTES];
uint32_t panorama_offset;

namespace {

// The master file being decompressed, shared with master_source.
std::FILE* master_file;

}  // namespace

void load_panorama_band(const char* name) {
    // The name comes from outside; one that would reach beyond the stadiums
    // directory is treated like a master file that cannot be opened.
    if (!stadium_name_is_safe(name)) return;

    char path[MASTER_PATH_BYTES];
    master_file_path(name, path);

    master_file = open_game_file(path, "rb");
    // Not a missing master file: blank views would pass for the stadium.
    if (!master_file && errno == ENOMEM) report_out_of_memory();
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

    // Widened so a stream longer than 4 GiB cannot wrap back into the band.
    const uint64_t end = uint64_t{panorama_offset} + n;
    keep_band_bytes(panorama_band, panorama_offset, buffer, n);
    panorama_offset = end > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
}
