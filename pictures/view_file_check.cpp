#include "pictures/view_file_check.h"

#include <utility>

#include "packed_stream.hpp"

namespace pictures {

namespace {

// What a chunk decodes to, at most VIEW_BYTES bytes, so that a chunk that
// expands too far cannot take memory: more stops with output_too_small.
packed::result decode_chunk(std::span<const uint8_t> chunk) {
    return packed::decompress_bytes(chunk, VIEW_BYTES);
}

std::string view_label(unsigned v, const view_chunk& c) {
    return "view " + std::to_string(v) + " (offset " + std::to_string(c.offset) + ", " +
           std::to_string(c.packed_size) + " bytes)";
}

// The shortest prefix of a sound chunk that still decodes: the stream's own
// length. A stream ends at its end marker, so any longer prefix decodes too.
size_t stream_length(std::span<const uint8_t> chunk) {
    size_t low = 0, high = chunk.size();  // prefix high decodes, prefix low does not
    // The usual case, a chunk that is exactly its stream, costs one decode.
    if (high == 0 || decode_chunk(chunk.first(high - 1)).code != packed::status::ok) return high;
    while (high - low > 1) {
        size_t mid = low + (high - low) / 2;
        if (decode_chunk(chunk.first(mid)).code == packed::status::ok)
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
    if (file.size() != expected) {
        return "length is " + std::to_string(file.size()) + " bytes, but the size trailer adds up to " +
               std::to_string(sum) + " + " + std::to_string(TRAILER_BYTES) + " = " +
               std::to_string(sum + TRAILER_BYTES);
    }

    for (unsigned v = 0; v < VIEW_COUNT; ++v) {
        const view_chunk& c = report.chunks[v];
        std::span<const uint8_t> chunk = file.subspan(c.offset, c.packed_size);
        packed::result r = decode_chunk(chunk);
        if (r.code == packed::status::output_too_small)
            return view_label(v, c) + ": decodes to more than " + std::to_string(VIEW_BYTES) + " bytes";
        if (r.code != packed::status::ok)
            return view_label(v, c) + ": does not decode: " + packed::status_text(r.code) + " after " +
                   std::to_string(r.bytes.size()) + " bytes";
        if (r.bytes.size() != VIEW_BYTES)
            return view_label(v, c) + ": decodes to " + std::to_string(r.bytes.size()) + " bytes, not " +
                   std::to_string(VIEW_BYTES);
        if (keep_views) report.views[v] = std::move(r.bytes);
        size_t used = stream_length(chunk);
        if (used != chunk.size())
            return view_label(v, c) + ": " + std::to_string(chunk.size() - used) +
                   " bytes after the end of its stream";
    }
    return "";
}

}  // namespace

bool has_view_file_layout(std::span<const uint8_t> bytes) {
    if (bytes.size() < TRAILER_BYTES || bytes.size() > MAX_VIEW_FILE_BYTES) return false;
    view_chunk chunks[VIEW_COUNT];
    return read_trailer(bytes.data(), bytes.size(), chunks) == bytes.size();
}

view_file_report check_view_file(std::span<const uint8_t> file, bool keep_views) {
    view_file_report report;
    report.fault = check_file(file, keep_views, report);
    if (!report.fault.empty())
        for (auto& view : report.views) view.clear();
    return report;
}

}  // namespace pictures
