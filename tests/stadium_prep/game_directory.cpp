#include "game_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/support/view_file_layout.h"

namespace fs = std::filesystem;

std::vector<std::string> directory_entries(const fs::path& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void add_noise(bytes& panorama, uint32_t first_column, uint32_t end_column) {
    std::mt19937 random(99);
    for (std::size_t row = 0; row < panorama.size() / PANORAMA_WIDTH; ++row)
        for (uint32_t x = first_column; x < end_column; ++x)
            panorama[row * PANORAMA_WIDTH + x] = static_cast<uint8_t>(random());
}

std::vector<bytes> split_view_file(const bytes& file) {
    std::vector<bytes> chunks;
    if (file.size() < TRAILER_BYTES) {
        ADD_FAILURE() << "view file of " << file.size() << " bytes has no trailer";
        return chunks;
    }
    const std::size_t trailer = file.size() - TRAILER_BYTES;
    const auto sizes = fixture::trailer_sizes(file);
    std::size_t at = 0;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        const std::size_t size = sizes[v];
        if (at + size > trailer) {
            ADD_FAILURE() << "chunk " << v << " runs past the trailer";
            return {};
        }
        chunks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                            file.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    EXPECT_EQ(at, trailer) << "file length is not the sum of the sizes plus the trailer";
    return chunks;
}
