// The steps from a master file to the view file's pieces, shared by the tool
// and the studio page: every view cut and packed on its own and handed over
// in order, a view too large to record handed over without its bytes, the
// trailer last; the band is what the master file holds, and zero past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "packed_stream.hpp"
#include "stadium_files/master_band.h"
#include "stadium_files/prepare_view_file.h"
#include "stadium_files/view_cutter.h"

namespace {

// What a sink was handed, in order.
struct recorded {
    std::vector<std::string> events;
    std::vector<std::vector<uint8_t>> views;  // empty for a view handed over without bytes
    std::vector<uint32_t> lengths;
    std::vector<uint8_t> trailer;

    static void started(void* context, uint8_t v) {
        static_cast<recorded*>(context)->events.push_back("start " + std::to_string(v));
    }
    static void packed(void* context, uint8_t v, const uint8_t* bytes, uint32_t length) {
        auto* self = static_cast<recorded*>(context);
        self->events.push_back("packed " + std::to_string(v));
        self->views.emplace_back(bytes ? std::vector<uint8_t>(bytes, bytes + length)
                                       : std::vector<uint8_t>{});
        self->lengths.push_back(length);
    }
    static void trailer_ready(void* context, const uint8_t trailer[TRAILER_BYTES]) {
        auto* self = static_cast<recorded*>(context);
        self->events.push_back("trailer");
        self->trailer.assign(trailer, trailer + TRAILER_BYTES);
    }
    view_file_sink sink() { return {this, started, packed, trailer_ready}; }
};

// Exactly the sizes pack_stadium_views may use, so that a write past them shows.
struct packing_memory {
    std::vector<uint8_t> view = std::vector<uint8_t>(VIEW_BYTES);
    std::vector<uint8_t> packed_area = std::vector<uint8_t>(PACKED_AREA_BYTES);
    std::vector<uint8_t> work = std::vector<uint8_t>(packed::COMPRESS_WORK_BYTES);
    view_packing_memory get() { return {view.data(), packed_area.data(), work.data()}; }
};

std::vector<std::string> events_in_file_order() {
    std::vector<std::string> events;
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        events.push_back("start " + std::to_string(v));
        events.push_back("packed " + std::to_string(v));
    }
    events.push_back("trailer");
    return events;
}

std::vector<uint8_t> cut(const std::vector<uint8_t>& band, uint32_t v) {
    std::vector<uint8_t> view(VIEW_BYTES);
    cut_table_view(band.data(), v, view.data());
    return view;
}

uint32_t trailer_size(const std::vector<uint8_t>& trailer, uint32_t v) {
    return trailer[2 * v] | uint32_t{trailer[2 * v + 1]} << 8;
}

uint8_t pattern(uint32_t i) {
    return static_cast<uint8_t>((i % 1120) / 9 + (i / 1120) / 5);
}

TEST(pack_stadium_views, hands_over_each_view_packed_on_its_own_then_the_trailer) {
    std::vector<uint8_t> band(BAND_BYTES);
    for (uint32_t i = 0; i < BAND_BYTES; ++i) band[i] = pattern(i);
    packing_memory memory;
    recorded got;
    pack_stadium_views(band.data(), memory.get(), got.sink());

    EXPECT_EQ(got.events, events_in_file_order());
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        SCOPED_TRACE("view " + std::to_string(v));
        ASSERT_FALSE(got.views[v].empty());
        EXPECT_EQ(got.lengths[v], got.views[v].size());
        EXPECT_EQ(trailer_size(got.trailer, v), got.lengths[v]);
        packed::result back = packed::decompress_bytes(got.views[v]);
        ASSERT_EQ(back.code, packed::status::ok);
        EXPECT_EQ(back.bytes, cut(band, v));
    }
}

TEST(pack_stadium_views, a_view_too_large_to_record_comes_without_its_bytes) {
    // Noise over view 0 alone packs to more than the trailer can record; the
    // flat rest packs small.
    std::vector<uint8_t> band(BAND_BYTES, 7);
    uint32_t seed = 1;
    for (uint32_t row = 0; row < VIEW_HEIGHT; ++row)
        for (uint32_t column = 0; column < VIEW_WIDTH; ++column)
            band[row * PANORAMA_WIDTH + column] =
                static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    packing_memory memory;
    recorded got;
    pack_stadium_views(band.data(), memory.get(), got.sink());

    EXPECT_EQ(got.events, events_in_file_order());
    EXPECT_GT(got.lengths[0], MAX_PACKED_VIEW_BYTES);
    EXPECT_TRUE(got.views[0].empty());
    EXPECT_EQ(trailer_size(got.trailer, 0), got.lengths[0] & 0xffff);
    for (uint32_t v = 1; v < VIEW_COUNT; ++v) {
        EXPECT_LE(got.lengths[v], MAX_PACKED_VIEW_BYTES) << v;
        EXPECT_EQ(packed::decompress_bytes(got.views[v]).bytes, cut(band, v)) << v;
    }
}

// The trailer's 16 bits end at 65,535: a view that packs to exactly that
// many bytes is stored whole, one that packs to a byte more is not (its size
// would read as 0). The sizes depend on the encoder, so the amount of noise
// that gives each is searched for.
TEST(pack_stadium_views, a_view_of_65535_bytes_is_stored_and_one_of_65536_is_not) {
    // The first `noisy` pixels of view 0 are noise, the rest of the band is flat.
    const auto band_with_noise = [](uint32_t seed, uint32_t noisy) {
        std::vector<uint8_t> band(BAND_BYTES, 7);
        for (uint32_t i = 0; i < noisy; ++i)
            band[i / VIEW_WIDTH * PANORAMA_WIDTH + i % VIEW_WIDTH] =
                static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
        return band;
    };
    // The noise for each of the two sizes, once found.
    std::vector<uint8_t> bands[2];
    for (uint32_t seed = 1; seed < 20 && (bands[0].empty() || bands[1].empty()); ++seed) {
        const auto size = [&](uint32_t noisy) {
            return packed::compress_bytes(cut(band_with_noise(seed, noisy), 0)).bytes.size();
        };
        // The least noise that reaches 65,535 bytes, then a few more pixels.
        uint32_t low = 0, high = VIEW_BYTES;
        while (low < high) {
            const uint32_t middle = (low + high) / 2;
            if (size(middle) < 65535)
                low = middle + 1;
            else
                high = middle;
        }
        for (uint32_t noisy = low; noisy < low + 4 && noisy <= VIEW_BYTES; ++noisy) {
            const std::size_t got = size(noisy);
            if (got == 65535 || got == 65536) bands[got - 65535] = band_with_noise(seed, noisy);
        }
    }
    ASSERT_FALSE(bands[0].empty() || bands[1].empty()) << "no noise packs view 0 to 65,535 and 65,536 bytes";

    const struct {
        const std::vector<uint8_t>& band;
        uint32_t length;
        bool stored;
    } cases[] = {{bands[0], 65535, true}, {bands[1], 65536, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        packing_memory memory;
        recorded got;
        pack_stadium_views(c.band.data(), memory.get(), got.sink());
        ASSERT_EQ(got.lengths[0], c.length);
        EXPECT_EQ(trailer_size(got.trailer, 0), c.length & 0xffff);
        if (c.stored) {
            ASSERT_EQ(got.views[0].size(), c.length);
            EXPECT_EQ(packed::decompress_bytes(got.views[0]).bytes, cut(c.band, 0));
        } else {
            EXPECT_TRUE(got.views[0].empty());
        }
    }
}

struct memory_input {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    static uint16_t read(void* context, uint8_t* buffer, uint16_t* count) {
        auto* self = static_cast<memory_input*>(context);
        if (*count > self->bytes.size() - self->at)
            *count = static_cast<uint16_t>(self->bytes.size() - self->at);
        if (*count) std::memcpy(buffer, self->bytes.data() + self->at, *count);
        self->at += *count;
        return *count;
    }
};

// A panorama of the given rows whose every byte says where it is.
std::vector<uint8_t> panorama(uint32_t rows) {
    std::vector<uint8_t> bytes(rows * PANORAMA_WIDTH);
    for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = pattern(i) | 1;
    return bytes;
}

TEST(prepare_view_file, packs_the_views_of_the_master_files_band) {
    const std::vector<uint8_t> picture = panorama(480);
    memory_input master{packed::compress_bytes(picture).bytes};
    std::vector<uint8_t> band(BAND_BYTES, 0xAA);
    packing_memory memory;
    recorded got;
    EXPECT_EQ(prepare_view_file({memory_input::read, &master}, band.data(), memory.get(), got.sink()),
              packed::status::ok);
    EXPECT_TRUE(std::equal(band.begin(), band.end(), picture.begin() + BAND_START_OFFSET));
    EXPECT_EQ(got.events, events_in_file_order());
    EXPECT_EQ(packed::decompress_bytes(got.views[6]).bytes, cut(band, 6));
}

TEST(prepare_view_file, a_short_or_damaged_master_file_leaves_zeros_and_says_so) {
    const std::vector<uint8_t> picture = panorama(480);
    std::vector<uint8_t> stream = packed::compress_bytes(picture).bytes;
    struct {
        const char* name;
        std::vector<uint8_t> master;
        packed::status status;
    } cases[] = {
        {"no master file", {}, packed::status::input_ended},
        {"cut short", std::vector<uint8_t>(stream.begin(), stream.begin() + stream.size() / 2),
         packed::status::input_ended},
        {"damaged header",
         [&] {
             std::vector<uint8_t> damaged = stream;
             damaged[0] = 7;
             return damaged;
         }(),
         packed::status::bad_header},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        memory_input master{c.master};
        // Left over from an earlier master file: must not show.
        std::vector<uint8_t> band(BAND_BYTES, 0xAA);
        packing_memory memory;
        recorded got;
        EXPECT_EQ(prepare_view_file({memory_input::read, &master}, band.data(), memory.get(), got.sink()),
                  c.status);
        // What arrived is in place, the rest is zero: the band bytes never are.
        size_t arrived = 0;
        while (arrived < BAND_BYTES && band[arrived] == picture[BAND_START_OFFSET + arrived]) ++arrived;
        EXPECT_TRUE(std::all_of(band.begin() + arrived, band.end(), [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(got.events, events_in_file_order());
    }
}

}  // namespace
