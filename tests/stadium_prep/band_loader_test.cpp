// The band loader keeps exactly the stream bytes of rows 112 to 439, whatever
// chunks the decompressor hands it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "stadium_prep/panorama_band.h"

namespace {

constexpr uint32_t BAND_START = BAND_START_OFFSET;
constexpr uint32_t BAND_END = BAND_END_OFFSET;

uint8_t stream_byte(uint64_t s) {
    return static_cast<uint8_t>((s * 2654435761u) >> 13) | 1;
}

// Chunk sizes: the first ones as listed, then `rest` repeated to the end.
struct chunking {
    const char* name;
    uint32_t stream_length;
    std::vector<uint32_t> first;
    uint32_t rest;
};

// Shown in test listings in place of the raw bytes of the plan.
void PrintTo(const chunking& plan, std::ostream* out) {
    *out << plan.name;
}

void feed(const chunking& plan) {
    std::memset(panorama_band, 0, sizeof panorama_band);
    panorama_offset = 0;
    std::vector<uint8_t> chunk;
    uint32_t at = 0;
    std::size_t index = 0;
    while (at < plan.stream_length) {
        uint32_t size = index < plan.first.size() ? plan.first[index] : plan.rest;
        ++index;
        if (size > plan.stream_length - at) size = plan.stream_length - at;
        chunk.resize(size);
        for (uint32_t i = 0; i < size; ++i) chunk[i] = stream_byte(at + i);
        uint16_t count = static_cast<uint16_t>(size);
        band_sink(chunk.data(), &count);
        at += size;
        ASSERT_EQ(panorama_offset, at) << "after chunk " << index;
    }
}

class band_chunking : public testing::TestWithParam<chunking> {};

TEST_P(band_chunking, keeps_exactly_the_band_rows) {
    const chunking& plan = GetParam();
    feed(plan);
    for (uint32_t b = 0; b < BAND_BYTES; ++b) {
        const uint32_t s = BAND_START + b;
        const uint8_t expected = s < plan.stream_length ? stream_byte(s) : 0;
        ASSERT_EQ(panorama_band[b], expected) << "band offset " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(
    chunkings, band_chunking,
    testing::Values(chunking{"one_byte_chunks", BAND_END + 300, {}, 1},
                    chunking{"largest_chunks", BAND_END + 70000, {}, 65535},
                    chunking{"uneven_chunks", BAND_END + 5000, {7, 1, 4093}, 1531},
                    chunking{"exactly_the_band_end", BAND_END, {}, 4096},
                    chunking{"ends_inside_the_band", BAND_START + 1000, {}, 333},
                    chunking{"ends_before_the_band", BAND_START, {}, 65535},
                    // 440 bytes before the first band byte to 560 bytes after it.
                    chunking{"across_row_112", BAND_END + 10, {60000, BAND_START - 440 - 60000, 1000}, 4000},
                    // Ends exactly at row 112: nothing of it is kept.
                    chunking{"ending_at_row_112", BAND_END, {60000, BAND_START - 60000, 1, 1}, 60000},
                    // Begins 800 bytes before the end of row 439 and runs past it.
                    chunking{"across_row_440",
                             BAND_END + 2000,
                             {60000, 60000, 60000, 60000, 60000, 60000, 60000, 60000, BAND_END - 800 - 480000,
                              2000},
                             1}),
    [](const testing::TestParamInfo<chunking>& info) { return std::string(info.param.name); });

TEST(band_sink, empty_chunk_changes_nothing) {
    std::memset(panorama_band, 0, sizeof panorama_band);
    panorama_offset = BAND_START;
    uint8_t byte = 7;
    uint16_t count = 0;
    band_sink(&byte, &count);
    EXPECT_EQ(panorama_offset, BAND_START);
    EXPECT_EQ(panorama_band[0], 0);
}

TEST(band_sink, stream_past_four_gibibytes_never_wraps_into_the_band) {
    std::memset(panorama_band, 0, sizeof panorama_band);
    panorama_offset = UINT32_MAX - 10;
    std::vector<uint8_t> chunk(65535, 0xee);
    uint16_t count = 65535;
    band_sink(chunk.data(), &count);
    band_sink(chunk.data(), &count);
    EXPECT_EQ(panorama_offset, UINT32_MAX);
    for (uint32_t b = 0; b < BAND_BYTES; ++b) ASSERT_EQ(panorama_band[b], 0) << b;
}

}  // namespace
