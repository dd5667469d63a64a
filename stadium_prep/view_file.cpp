#include "stadium_prep/view_file.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/game_files.h"
#include "stadium_files/file_names.h"
#include "stadium_files/view_file_layout.h"
#include "stadium_prep/failure_flag.h"
#include "stadium_prep/heap_block.h"
#include "stadium_prep/view_compressor.h"

void write_view_file() {
    packed_area = static_cast<uint8_t*>(take_block(PACKED_AREA_BYTES));
    packed_capacity = PACKED_AREA_BYTES;

    std::FILE* file = open_game_file(VIEW_FILE_PATH, "wb");
    if (file) {
        for (uint8_t v = 0; v < VIEW_COUNT; ++v) {
            console_print(".");
            compress_view(v);
            // A view too large to record fails the run anyway; its bytes
            // would only make the file longer before it is deleted.
            if (packed_length > PACKED_SIZE_LIMIT) continue;
            if (std::fwrite(packed_area, 1, packed_size[v], file) != packed_size[v]) failure_flag = 1;
        }

        uint8_t trailer[TRAILER_BYTES];
        write_trailer(packed_size, trailer);
        if (std::fwrite(trailer, 1, TRAILER_BYTES, file) != TRAILER_BYTES) failure_flag = 1;

        // Buffered bytes reach the disk only here; a full disk may show
        // nowhere else.
        if (std::fflush(file) != 0 || std::ferror(file)) failure_flag = 1;
        if (std::fclose(file) != 0) failure_flag = 1;
    }

    release_block(packed_area);
    packed_area = nullptr;
    packed_capacity = 0;
}
