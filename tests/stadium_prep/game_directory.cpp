/*
 * Overwrites picture columns with repeatable noise and cuts a view file into its chunks, reporting
 * a bad layout as a test failure.
 */
#include "game_directory.h"

#include <gtest/gtest.h>

#include <random>

#include "stadium_files/view_file_layout.h"

namespace fs = std::filesystem;

void add_noise(bytes& panorama, uint32_t first_column, uint32_t end_column) {
    // The fixed seed gives the same noise on each call, so packed sizes repeat between runs.
    std::mt19937 random(99);
    for (std::size_t row = 0; row < panorama.size() / PANORAMA_WIDTH; ++row)
        for (uint32_t x = first_column; x < end_column; ++x)
            panorama[row * PANORAMA_WIDTH + x] = static_cast<uint8_t>(random());
}

std::vector<bytes> split_view_file(const bytes& file) {
    std::vector<bytes> chunks;
    if (file.size() < TRAILER_BYTES) {
        // ADD_FAILURE does not stop the test, so callers get an empty vector and must check the
        // count before indexing.
        ADD_FAILURE() << "view file of " << file.size() << " bytes has no trailer";
        return chunks;
    }
    view_chunk places[VIEW_COUNT];
    if (read_trailer(file.data(), file.size(), places) != file.size()) {
        ADD_FAILURE() << "file length is not the sum of the sizes plus the trailer";
        return chunks;
    }
    for (const view_chunk& c : places)
        chunks.emplace_back(file.begin() + c.offset, file.begin() + c.offset + c.packed_size);
    return chunks;
}
