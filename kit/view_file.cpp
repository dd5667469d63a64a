/*
 * Checks a stadium view file by decoding every chunk, and can hand back the decoded views. The
 * trailer is read first, because it gives the offset and size of each chunk and must agree with
 * the file's length. Each chunk is then decoded into a scratch buffer and searched for its
 * stream's true end. The first fault ends the check and becomes the report's text.
 */
#include "kit/view_file.h"

#include <cstring>
#include <memory>

#include "kit/memory_source.h"
#include "packed_stream.hpp"

namespace kit {

namespace {

// Collects at most VIEW_BYTES bytes and refuses more, so that a chunk
// that expands too far cannot take memory.
struct view_collector {
    uint8_t* view;
    size_t length = 0;
    bool overflowed = false;
    static bool write(void* context, const uint8_t* buffer, uint16_t count) {
        auto* self = static_cast<view_collector*>(context);
        // Written as a subtraction so that nothing can wrap: length never exceeds VIEW_BYTES,
        // because this test comes before every copy. A block that does not fit is refused whole.
        if (count > VIEW_BYTES - self->length) {
            self->overflowed = true;
            return false;
        }
        std::memcpy(self->view + self->length, buffer, count);
        self->length += count;
        return true;
    }
};

struct decode_result {
    packed::status code;
    size_t length;
    bool overflowed;
};

// The view buffer must have room for VIEW_BYTES. The length is valid on failure too, and tells how
// far decoding got.
decode_result decode_chunk(std::span<const uint8_t> chunk, uint8_t* view, void* work) {
    memory_source reader{chunk};
    view_collector collector{view};
    packed::status st = packed::decompress(reader.source(), {&view_collector::write, &collector}, work);
    return {st, collector.length, collector.overflowed};
}

std::string view_label(unsigned v, const view_chunk& c) {
    return "view " + std::to_string(v) + " (offset " + std::to_string(c.offset) + ", " +
           std::to_string(c.packed_size) + " bytes)";
}

// The shortest prefix of a sound chunk that still decodes: the stream's own
// length. A stream ends at its end marker, so any longer prefix decodes too.
size_t stream_length(std::span<const uint8_t> chunk, uint8_t* scratch, void* work) {
    // A binary search between the two ends. For a 100-byte chunk whose stream is 60 bytes, the
    // middles tried are 50, 75, 62, 56, 59 and 60, and the search stops with low at 59 and high at
    // 60.
    size_t low = 0, high = chunk.size();  // prefix high decodes, prefix low does not
    // The usual case, a chunk that is exactly its stream, costs one decode.
    if (high == 0 || decode_chunk(chunk.first(high - 1), scratch, work).code != packed::status::ok)
        return high;
    while (high - low > 1) {
        size_t mid = low + (high - low) / 2;
        if (decode_chunk(chunk.first(mid), scratch, work).code == packed::status::ok)
            high = mid;
        else
            low = mid;
    }
    return high;
}

std::string check_file(std::span<const uint8_t> file, bool keep_views, view_file_report& report) {
    if (file.size() < TRAILER_BYTES) {
        return "is " + std::to_string(file.size()) + " bytes, too short for the " +
               std::to_string(TRAILER_BYTES) + "-byte size trailer";
    }
    const uint32_t expected = read_trailer(file.data(), file.size(), report.chunks.data());
    const uint32_t sum = expected - TRAILER_BYTES;
    // Must be settled before the loop, because subspan does not check its bounds.
    if (file.size() != expected) {
        return "length is " + std::to_string(file.size()) + " bytes, but the size trailer adds up to " +
               std::to_string(sum) + " + " + std::to_string(TRAILER_BYTES) + " = " +
               std::to_string(sum + TRAILER_BYTES);
    }

    auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    auto scratch = std::make_unique<uint8_t[]>(VIEW_BYTES);
    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const view_chunk& c = report.chunks[v];
        std::span<const uint8_t> chunk = file.subspan(c.offset, c.packed_size);
        decode_result r = decode_chunk(chunk, scratch.get(), work.get());
        // Tested ahead of the status, so that a refused write is reported as too much data and not
        // as a decoding error.
        if (r.overflowed)
            return view_label(v, c) + ": decodes to more than " + std::to_string(VIEW_BYTES) + " bytes";
        if (r.code != packed::status::ok)
            return view_label(v, c) + ": does not decode: " + packed::status_text(r.code) + " after " +
                   std::to_string(r.length) + " bytes";
        if (r.length != VIEW_BYTES)
            return view_label(v, c) + ": decodes to " + std::to_string(r.length) + " bytes, not " +
                   std::to_string(VIEW_BYTES);
        // Copied before the search for the stream's end, which decodes into the same scratch
        // buffer and overwrites it.
        if (keep_views) report.views[v].assign(scratch.get(), scratch.get() + VIEW_BYTES);
        size_t used = stream_length(chunk, scratch.get(), work.get());
        if (used != chunk.size())
            return view_label(v, c) + ": " + std::to_string(chunk.size() - used) +
                   " bytes after the end of its stream";
    }
    return "";
}

}  // namespace

view_file_report check_view_file(std::span<const uint8_t> file, bool keep_views) {
    view_file_report report;
    report.fault = check_file(file, keep_views, report);
    // Views decoded before the fault are dropped, so a faulty file yields none; the chunk table is
    // kept.
    if (!report.fault.empty())
        for (auto& view : report.views) view.clear();
    return report;
}

}  // namespace kit
