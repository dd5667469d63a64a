#include "stadium_prep/prepare_stadium.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/game_files.h"
#include "platform/key_wait.h"
#include "platform/video_mode.h"
#include "stadium_files/control_record.h"
#include "stadium_files/file_names.h"
#include "stadium_files/stadium_name.h"
#include "stadium_prep/failure_flag.h"
#include "stadium_prep/heap_block.h"
#include "stadium_prep/panorama_band.h"
#include "stadium_prep/view_file.h"

int prepare_stadium() {
    console_setup();
    set_video_mode(VIDEO_MODE_TEXT_80X25);
    console_print("\n\nCreating Temporary Stadium File");
    console_print("\nPlease Wait...");

    // The stadium name. Without a game state file there is nothing to prepare.
    auto* game_state = static_cast<uint8_t*>(take_block(GAME_STATE_BYTES));
    std::FILE* state_file = open_game_file(GAME_STATE_FILE, "rb");
    if (state_file) {
        const std::size_t bytes_read = std::fread(game_state, 1, GAME_STATE_BYTES, state_file);
        std::fclose(state_file);
        char name[NAME_BYTES + 1];
        take_stadium_name(game_state, bytes_read, name);
        release_block(game_state);

        load_panorama_band(name);
        write_view_file();
    } else {
        release_block(game_state);
    }

    if (!failure_flag) return 0;

    // Failure report. The game learns of the failure through bytes 0 and 1 of
    // its control record; the rest of the record is written back as it was.
    // Bytes a short record lacks are written as zero rather than as whatever
    // the block held.
    auto* control = static_cast<uint8_t*>(take_block(CONTROL_BYTES));
    std::memset(control, 0, CONTROL_BYTES);
    if (std::FILE* record = open_game_file(CONTROL_FILE, "rb")) {
        std::fread(control, 1, CONTROL_BYTES, record);
        std::fclose(record);
        mark_preparation_failed(control);
        // Rewritten in place: truncating first could leave the game an empty
        // record if the write then failed on the full disk.
        if ((record = open_game_file(CONTROL_FILE, "r+b"))) {
            std::fwrite(control, 1, CONTROL_BYTES, record);
            std::fclose(record);
        }
    }
    release_block(control);

    // The incomplete file must not be read by the game, also when the record
    // could not be updated.
    delete_game_file(VIEW_FILE_PATH);

    set_video_mode(VIDEO_MODE_TEXT_80X25);
    console_print("\nERROR!!!");
    if (oversized_view != NO_VIEW) {
        char line[64];
        std::snprintf(line, sizeof line, "\n\nView %u is too detailed to store in the stadium file.",
                      static_cast<unsigned>(oversized_view));
        console_print(line);
    } else {
        console_print("\n\nNot enough hard disk space for temporary stadium files.");
        console_print("\nApproximately, 250K is needed.");
    }
    console_flush();
    wait_for_key();
    return 1;
}
