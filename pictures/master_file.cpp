#include "pictures/master_file.h"

#include <cstring>
#include <memory>

#include "packed_stream.hpp"
#include "stadium_files/game_packing.h"

namespace pictures {

namespace {

// Bytes told at most this often: the library asks for a few hundred at a
// time.
constexpr std::size_t TOLD_EVERY_BYTES = 65536;

struct told_reader {
    std::span<const uint8_t> input;
    std::size_t at = 0;
    std::size_t told_at = 0;
    byte_progress progress;
};

uint16_t read_told(void* context, uint8_t* buffer, uint16_t* count) {
    told_reader& r = *static_cast<told_reader*>(context);
    const std::size_t n = std::min<std::size_t>(*count, r.input.size() - r.at);
    if (n != 0) std::memcpy(buffer, r.input.data() + r.at, n);
    r.at += n;
    if (r.progress.told && r.at - r.told_at >= TOLD_EVERY_BYTES) {
        r.told_at = r.at;
        r.progress.told(r.progress.context, r.at);
    }
    *count = static_cast<uint16_t>(n);
    return *count;
}

struct capped_writer {
    std::vector<uint8_t>& bytes;
    std::size_t cap;
    bool over_cap = false;
};

// What fits under the cap; a chunk that does not fit whole is refused
// after its first bytes, so that the result is the same however the
// library hands its output over.
bool write_capped(void* context, const uint8_t* buffer, uint16_t count) {
    capped_writer& w = *static_cast<capped_writer*>(context);
    const std::size_t room = w.cap - w.bytes.size();
    w.over_cap = count > room;
    w.bytes.insert(w.bytes.end(), buffer, buffer + (w.over_cap ? room : count));
    return !w.over_cap;
}

}  // namespace

packed::result pack_master(std::span<const uint8_t> panorama, byte_progress progress) {
    packed::result r;
    told_reader reader{panorama, 0, 0, progress};
    capped_writer writer{r.bytes, SIZE_MAX};
    const auto work = std::make_unique<uint8_t[]>(packed_compress_work_bytes());
    r.code = packed::compress({read_told, &reader}, {write_capped, &writer}, work.get(), GAME_LITERAL_MODE,
                              GAME_DICTIONARY_SIZE, packed::DEFAULT_LEVEL);
    return r;
}

unpacked_master unpack_master(std::span<const uint8_t> master, size_t max_bytes, byte_progress progress) {
    unpacked_master u;
    told_reader reader{master, 0, 0, progress};
    capped_writer writer{u.bytes, max_bytes};
    const auto work = std::make_unique<uint8_t[]>(packed_decompress_work_bytes());
    u.code = packed::decompress({read_told, &reader}, {write_capped, &writer}, work.get());
    if (u.code == packed::status::output_failed && writer.over_cap) u.code = packed::status::output_too_small;
    u.too_large = u.code == packed::status::output_too_small;
    return u;
}

}  // namespace pictures
