#include "stadium_prep/prepare_stadium.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/game_files.h"
#include "platform/key_wait.h"
#include "platform/signals.h"
#include "platform/video_mode.h"
#include "stadium_files/file_names.h"
#include "stadium_files/stadium_name.h"
#include "stadium_prep/control_file.h"
#include "stadium_prep/failure_flag.h"
#include "stadium_prep/heap_block.h"
#include "stadium_prep/panorama_band.h"
#include "stadium_prep/write_view_file.h"

int prepare_stadium() {
    ignore_write_signals();
    console_setup();

    // The stadium name. Without a game state file there is nothing to
    // prepare; it is looked for first, so that a run outside a game folder
    // leaves the screen as it was and says why nothing was done.
    auto* game_state = static_cast<uint8_t*>(take_block(GAME_STATE_BYTES));
    std::FILE* state_file = open_game_file(GAME_STATE_FILE, "rb");
    // Taken for a missing file, a lack of memory would end the run as a
    // success with nothing prepared.
    if (!state_file && errno == ENOMEM) report_out_of_memory();
    if (state_file) set_video_mode(VIDEO_MODE_TEXT_80X25);
    console_print("\n\nCreating Temporary Stadium File");
    console_print("\nPlease Wait...");
    if (!state_file) {
        console_flush();
        // After the opening lines on a shared screen, hence the line break.
        std::fprintf(stderr, "\nNo game state file (%s) was found in this folder.\n", GAME_STATE_FILE);
    }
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

    // Failure report. The view file goes first: the game must not read an
    // incomplete one (or an old one of another stadium), also when the
    // record cannot be updated, and on a full disk its room is what lets the
    // record be written at all. When another preparation held the stadiums
    // directory, the view file is that run's, and stays.
    if (!directory_held) delete_game_file(VIEW_FILE_PATH);

    // The game learns of the failure through bytes 0 and 1 of its control
    // record (see control_file.h). A record that cannot be written stays as
    // it was; the report on the screen still shows and the exit status
    // still says so.
    mark_control_file();

    set_video_mode(VIDEO_MODE_TEXT_80X25);
    console_print("\nERROR!!!");
    if (directory_held) {
        console_print("\n\nAnother preparation holds the stadiums directory.");
    } else if (oversized_view != NO_VIEW) {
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
