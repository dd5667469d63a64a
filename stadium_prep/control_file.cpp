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

// The record as the stage marked it, still open: putting it back must not
// need memory, which opening a stream takes.
std::FILE* held;

// Closes a record the stage left open; its mark stays.
void let_go_of_held() {
    if (held) std::fclose(held);
    held = nullptr;
}

// Reads the open record into `kept`, then writes it back marked.
bool read_and_mark(std::FILE* file) {
    std::memset(kept, 0, sizeof kept);
    kept_length = static_cast<uint32_t>(std::fread(kept, 1, CONTROL_BYTES, file));
    kept_whole = !std::ferror(file);
    if (!kept_whole) return false;
    uint8_t marked[CONTROL_BYTES];
    std::memcpy(marked, kept, sizeof marked);
    mark_preparation_failed(marked);
    // What cannot be written keeps its old bytes: bytes 0 and 1 come first.
    return rewrite(file, marked, CONTROL_BYTES, CONTROL_BYTES);
}

}  // namespace

bool mark_control_file() {
    let_go_of_held();
    kept_whole = false;
    std::FILE* file = open_game_file(CONTROL_FILE, "r+b");
    if (!file) return false;
    bool written = read_and_mark(file);
    if (std::fclose(file) != 0) written = false;
    return written;
}

bool mark_control_file_until_restored() {
    let_go_of_held();
    kept_whole = false;
    held = open_game_file(CONTROL_FILE, "r+b");
    // Kept open even when the mark failed: part of it may have been written.
    return held && read_and_mark(held);
}

bool restore_control_file() {
    // A record that was not read was not written either.
    if (!held) return true;
    bool written = !kept_whole || rewrite(held, kept, kept_length, kept_length);
    if (std::fclose(held) != 0) written = false;
    held = nullptr;
    return written;
}
