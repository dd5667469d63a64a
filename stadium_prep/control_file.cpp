#include "stadium_prep/control_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/game_files.h"
#include "stadium_files/control_record.h"
#include "stadium_files/file_names.h"

namespace {

// The record as it was read, static so that the failure report needs no
// memory. A record of CONTROL_BYTES or more keeps its length when rewritten;
// a shorter one is `kept_length` bytes long.
uint8_t kept[CONTROL_BYTES];
uint32_t kept_length;
// Whether `kept` holds what the record held: only then is it written back.
bool kept_whole = false;

// Writes `length` bytes of `record` over the start of the open record, cuts
// it to `cut_to` bytes unless that is CONTROL_BYTES or more, and pushes it
// to the disk.
bool rewrite(std::FILE* file, const uint8_t* record, uint32_t length, uint32_t cut_to) {
    return std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(record, 1, length, file) == length &&
           (cut_to >= CONTROL_BYTES || cut_game_file(file, cut_to)) && sync_game_file(file);
}

}  // namespace

bool mark_control_file() {
    std::FILE* file = open_game_file(CONTROL_FILE, "r+b");
    if (!file) return false;
    std::memset(kept, 0, sizeof kept);
    kept_length = static_cast<uint32_t>(std::fread(kept, 1, CONTROL_BYTES, file));
    kept_whole = !std::ferror(file);
    if (!kept_whole) {
        std::fclose(file);
        return false;
    }
    uint8_t marked[CONTROL_BYTES];
    std::memcpy(marked, kept, sizeof marked);
    mark_preparation_failed(marked);
    // What cannot be written keeps its old bytes: bytes 0 and 1 come first.
    bool written = rewrite(file, marked, CONTROL_BYTES, CONTROL_BYTES);
    if (std::fclose(file) != 0) written = false;
    return written;
}

bool restore_control_file() {
    if (!kept_whole) return false;
    std::FILE* file = open_game_file(CONTROL_FILE, "r+b");
    if (!file) return false;
    bool written = rewrite(file, kept, kept_length, kept_length);
    if (std::fclose(file) != 0) written = false;
    return written;
}
