#include "view_file_problem.h"

#include <numeric>
#include <span>

#include "packed_stream.hpp"
#include "stadium_prep/geometry.h"
#include "tests/support/reference_decoder.h"
#include "tests/support/view_file_layout.h"

namespace fixture {

std::string view_file_problem(const bytes& file, const std::vector<bytes>& views) {
    if (file.size() < TRAILER_BYTES) return "shorter than its trailer";
    const auto sizes = trailer_sizes(file);
    const std::size_t total = std::accumulate(sizes.begin(), sizes.end(), std::size_t{0});
    if (total + TRAILER_BYTES != file.size()) return "length is not the trailer's sum plus 14";
    std::size_t at = 0;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        const std::span<const uint8_t> chunk(file.data() + at, sizes[v]);
        at += sizes[v];
        const auto ours = packed::decompress_bytes(chunk);
        const auto plain = reference::decode(chunk);
        const std::string which = "view " + std::to_string(v);
        if (ours.code != packed::status::ok || plain.code != packed::status::ok)
            return which + " does not decode";
        if (2 + (plain.stream_bits + 7) / 8 != chunk.size()) return which + " has bytes after its end marker";
        if (ours.bytes != views[v] || plain.bytes != views[v]) return which + " decodes to other bytes";
    }
    return "";
}

}  // namespace fixture
