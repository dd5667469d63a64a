/*
 * Checks run from cheap to costly and the first failure is returned: overall length, then for each
 * view both decoders' status, the chunk's exact size and the decoded bytes.
 */
#include "view_file_problem.h"

#include <span>

#include "packed_stream.hpp"
#include "stadium_files/view_file_layout.h"
#include "tests/support/reference_decoder.h"

namespace fixture {

std::string view_file_problem(const bytes& file, const std::vector<bytes>& views) {
    // Comes first so that read_trailer is given at least a whole trailer.
    if (file.size() < TRAILER_BYTES) return "shorter than its trailer";
    view_chunk chunks[VIEW_COUNT];
    if (read_trailer(file.data(), file.size(), chunks) != file.size())
        return "length is not the trailer's sum plus 14";
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        const std::span<const uint8_t> chunk(file.data() + chunks[v].offset, chunks[v].packed_size);
        const auto ours = packed::decompress_bytes(chunk);
        const auto plain = reference::decode(chunk);
        const std::string which = "view " + std::to_string(v);
        if (ours.code != packed::status::ok || plain.code != packed::status::ok)
            return which + " does not decode";
        // Two header bytes plus the bits rounded up to whole bytes: 47 bits need 2 + 6 = 8.
        if (2 + (plain.stream_bits + 7) / 8 != chunk.size()) return which + " has bytes after its end marker";
        // views is indexed unchecked, so it must hold at least VIEW_COUNT entries.
        if (ours.bytes != views[v] || plain.bytes != views[v]) return which + " decodes to other bytes";
    }
    return "";
}

}  // namespace fixture
