#include "stadium_prep/write_view_file.h"

#include <cstring>

#include "packed_stream.hpp"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/output_file.h"
#include "platform/signals.h"
#include "stadium_files/file_names.h"
#include "stadium_files/view_file_layout.h"
#include "stadium_files/view_packer.h"
#include "stadium_prep/control_file.h"
#include "stadium_prep/failure_flag.h"
#include "stadium_prep/heap_block.h"
#include "stadium_prep/panorama_band.h"

namespace {

// Resolved once, before anything is touched: looking names up takes memory.
// The target is the file written: the view file, or the file it leads to
// when it is a link. The temporary file is beside the target.
char view_path[HOST_PATH_BYTES];
char target_path[HOST_PATH_BYTES];
char temporary_path[HOST_PATH_BYTES];
char directory_path[HOST_PATH_BYTES];

// New files get the permissions a plain create would give them.
constexpr uint32_t NEW_FILE_MODE = 0666;

// The view being packed, the packed area and the compressor's work area: the
// view buffer for the whole run, the others taken by write_view_file for its
// own length.
uint8_t view_buffer[VIEW_BYTES];
uint8_t* packed_area;
void* compress_work_area;

// The pieces of the view file, as pack_stadium_views hands them over, go to the open
// temporary file.
void view_started(void*, uint8_t) {
    console_print(".");
}

void view_packed(void* context, uint8_t v, const uint8_t* bytes, uint32_t packed_length) {
    // A view too large to record fails the run; its bytes would only make
    // the file longer before it is deleted.
    if (!bytes) {
        failure_flag = 1;
        if (oversized_view == NO_VIEW) oversized_view = v;
        return;
    }
    if (write_output(*static_cast<int*>(context), bytes, packed_length) != FILE_DONE) failure_flag = 1;
}

void trailer_ready(void* context, const uint8_t trailer[TRAILER_BYTES]) {
    if (write_output(*static_cast<int*>(context), trailer, TRAILER_BYTES) != FILE_DONE) failure_flag = 1;
}

// Writes the views and the trailer to the open file, then closes it.
void write_views(int file) {
    pack_stadium_views(panorama_band, {view_buffer, packed_area, compress_work_area},
                       {&file, view_started, view_packed, trailer_ready});

    // Only bytes on the disk may be renamed into the game's sight.
    if (finish_output(file) != FILE_DONE) failure_flag = 1;
}

// Whether the control record was marked (or its mark tried) before the
// old file was touched: then it is put back once the new file is whole.
bool record_marked;

// The one guard of the game against a run that stops half way: from the
// moment the old file is removed or emptied until the new one is whole in
// place, the record says the preparation failed. A record that cannot be
// marked (none, read-only, not a file, no room) does not stop the run: it
// goes on unguarded, as the game's own "wb" write did, since keeping the old
// file would show the game another stadium.
void mark_before_touching_the_old_file() {
    mark_control_file_until_restored();
    record_marked = true;
}

// The new file is whole and synced where the game reads it: its directory
// is synced too, then the record is put back. A record that cannot be put
// back still says the run failed, so the run fails.
void put_record_back() {
    sync_directory_of(target_path);
    if (record_marked && !restore_control_file()) failure_flag = 1;
}

// Where the stadiums directory refuses the new file or the removal of the
// old one but the old file may be written: it is written over in place, as
// the game's own tool did, the record marked before. It is the one way of
// writing the file that is not all or nothing. A failed file cannot be
// deleted there: it is emptied, and the failure report runs.
void write_in_place() {
    int file;
    const file_outcome opened = open_in_place(target_path, &file);
    if (opened != FILE_DONE) {
        // Nothing was written: the old file and the record stay as they were.
        const bool restored = restore_control_file();
        if (opened == FILE_NO_MEMORY && restored) report_out_of_memory();
        if (opened == FILE_NO_ROOM || opened == FILE_NO_MEMORY || !restored) failure_flag = 1;
        return;
    }

    write_views(file);

    if (!failure_flag) put_record_back();
    // Opened again, it is emptied: no part of a failed file may pass for views.
    if (failure_flag && open_in_place(target_path, &file) == FILE_DONE) finish_output(file);
}

// The steps, with the directory held against other runs. The old file goes
// before the new one is written, so no run needs more room than writing over
// the old file in place would; it goes only after the check that it may be
// written, so a file that may not be written stays as it was. A view file
// that is a link stays one: the file it leads to is replaced, from a
// temporary file beside that file.
void replace_view_file() {
    const file_outcome followed = follow_links(view_path, target_path, sizeof target_path);
    if (followed == FILE_NO_ROOM) failure_flag = 1;
    if (followed == FILE_NO_MEMORY) report_out_of_memory();
    if (followed != FILE_DONE) return;
    const bool through_link = std::strcmp(target_path, view_path) != 0;

    uint32_t mode = NEW_FILE_MODE;
    uint32_t leftover_mode;
    const file_outcome old_file = check_writable(target_path, &mode);
    const file_outcome leftover = through_link ? FILE_ABSENT : check_writable(temporary_path, &leftover_mode);
    if (old_file == FILE_NO_ROOM || leftover == FILE_NO_ROOM) {
        failure_flag = 1;
        return;
    }
    if (old_file == FILE_NO_MEMORY || leftover == FILE_NO_MEMORY) report_out_of_memory();
    if ((old_file != FILE_DONE && old_file != FILE_ABSENT) ||
        (leftover != FILE_DONE && leftover != FILE_ABSENT))
        return;

    // A file left by a killed run goes too, so that the new one gets the
    // old one's permissions, not its own. A directory that refuses that
    // refuses the new file too.
    bool in_place = false;
    if (leftover == FILE_DONE) {
        const file_outcome removed = remove_file(temporary_path);
        in_place = removed == FILE_REFUSED && old_file == FILE_DONE;
        if (removed != FILE_DONE && !in_place) return;
    }

    if (old_file == FILE_DONE) mark_before_touching_the_old_file();
    if (in_place) {
        write_in_place();
        return;
    }

    // Whatever fails from here on, the old file is gone: the run fails.
    if (old_file == FILE_DONE) {
        const file_outcome removed = remove_file(target_path);
        if (removed == FILE_REFUSED) {
            write_in_place();
            return;
        }
        if (removed == FILE_NO_ROOM) failure_flag = 1;
        if (removed != FILE_DONE && removed != FILE_ABSENT) {
            if (!failure_flag && !restore_control_file()) failure_flag = 1;
            return;
        }
    }

    int file;
    hold_ending_signals();
    const file_outcome created =
        through_link ? create_beside(target_path, mode, temporary_path, sizeof temporary_path, &file)
                     : create_output(temporary_path, mode, &file);
    if (created == FILE_DONE) remove_on_ending_signal(temporary_path);
    release_ending_signals();
    if (created != FILE_DONE) {
        if (created == FILE_NO_MEMORY && old_file == FILE_ABSENT) report_out_of_memory();
        if (old_file == FILE_DONE || created == FILE_NO_ROOM || created == FILE_NO_MEMORY) failure_flag = 1;
        return;
    }

    write_views(file);

    hold_ending_signals();
    if (!failure_flag && rename_file(temporary_path, target_path) != FILE_DONE) failure_flag = 1;
    // The incomplete file goes at once: on a full disk its room is what the
    // control record may need.
    if (failure_flag) remove_file(temporary_path);
    remove_on_ending_signal(nullptr);
    release_ending_signals();

    if (!failure_flag) put_record_back();
}

}  // namespace

void write_view_file() {
    // Every block the stage needs, before the view file is touched.
    packed_area = static_cast<uint8_t*>(take_block(PACKED_AREA_BYTES));
    compress_work_area = take_block(packed::COMPRESS_WORK_BYTES);

    if (host_path(VIEW_FILE_PATH, view_path, sizeof view_path) &&
        host_path(VIEW_FILE_TEMPORARY_PATH, temporary_path, sizeof temporary_path) &&
        host_path(STADIUMS_DIRECTORY, directory_path, sizeof directory_path)) {
        file_outcome opened;
        const int directory = lock_directory(directory_path, &opened);
        if (directory >= 0) {
            replace_view_file();
            unlock_directory(directory);
        } else if (opened == FILE_REFUSED) {
            // A directory that may not be read (no read bit) may still take
            // the file: the run goes on unlocked. The lock is this tool's
            // own, and the game's tool had none.
            replace_view_file();
        } else if (opened == FILE_NO_ROOM) {
            failure_flag = 1;
        } else if (opened == FILE_NO_MEMORY) {
            report_out_of_memory();
        } else if (opened == FILE_BUSY) {
            failure_flag = 1;
            directory_held = 1;
        }
    }

    release_block(compress_work_area);
    compress_work_area = nullptr;
    release_block(packed_area);
    packed_area = nullptr;
}
