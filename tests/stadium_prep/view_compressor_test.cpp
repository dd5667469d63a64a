// The compressor's callbacks: the view is handed over once and then ends; the
// packed area takes no more than the size trailer can record.
#include <gtest/gtest.h>

#include <vector>

#include "stadium_prep/heap_block.h"
#include "stadium_prep/view_compressor.h"

namespace {

TEST(view_source, hands_over_the_view_once_then_ends) {
    // 31 is odd, so the pattern runs through all 256 byte values before repeating, and a shifted
    // or repeated piece would show.
    for (uint32_t i = 0; i < VIEW_BYTES; ++i) view_buffer[i] = static_cast<uint8_t>(i * 31);
    view_read_offset = 0;
    std::vector<uint8_t> received;
    // A view of 200 rows by 320 columns is 64,000 bytes, so this takes nine full reads and a last
    // one of 1,000.
    uint8_t buffer[7000];
    for (;;) {
        // The callback writes the delivered size back into count, so the room must be set again
        // before each call.
        uint16_t count = sizeof buffer;
        const uint16_t delivered = view_source(buffer, &count);
        ASSERT_EQ(delivered, count);
        if (delivered == 0) break;
        received.insert(received.end(), buffer, buffer + delivered);
    }
    ASSERT_EQ(received.size(), VIEW_BYTES);
    for (uint32_t i = 0; i < VIEW_BYTES; ++i) ASSERT_EQ(received[i], view_buffer[i]) << i;
    uint16_t count = 10;
    EXPECT_EQ(view_source(buffer, &count), 0);
}

TEST(packed_sink, stores_up_to_the_trailer_limit_and_counts_the_rest) {
    packed_area = static_cast<uint8_t*>(take_block(PACKED_AREA_BYTES));
    packed_capacity = PACKED_AREA_BYTES;
    packed_length = 0;
    std::vector<uint8_t> chunk(4000);
    uint32_t sent = 0;
    // Eighteen chunks of 4,000 make 72,000 bytes, more than a 16-bit size can record.
    while (sent < 70000) {
        for (uint32_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>((sent + i) % 251);
        uint16_t count = static_cast<uint16_t>(chunk.size());
        packed_sink(chunk.data(), &count);
        sent += count;
    }
    // The length covers bytes that were not stored too.
    EXPECT_EQ(packed_length, sent);
    EXPECT_EQ(packed_capacity, PACKED_SIZE_LIMIT);
    for (uint32_t i = 0; i < PACKED_SIZE_LIMIT; ++i) ASSERT_EQ(packed_area[i], i % 251) << i;
    release_block(packed_area);
    packed_area = nullptr;
}

}  // namespace
