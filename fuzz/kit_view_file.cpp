// The kit's stadium view file checker on arbitrary bytes, against a check
// made here with the reference decoder: the file is sound exactly when its
// length is the trailer's sum plus 14 and every chunk is one whole stream of
// exactly one view, with nothing after its end marker; and a sound file's
// views are what the chunks decode to.
#include <string>

#include "fuzz_input.h"
#include "pictures/view_file_check.h"
#include "stadium_files/view_file_layout.h"
#include "tests/support/reference_decoder.h"

namespace {

// Empty when sound; otherwise a short reason.
std::string reference_check(std::span<const uint8_t> file, std::vector<uint8_t> (&views)[VIEW_COUNT]) {
    if (file.size() < TRAILER_BYTES) return "short";
    view_chunk chunks[VIEW_COUNT];
    if (read_trailer(file.data(), file.size(), chunks) != file.size()) return "length";
    for (uint32_t v = 0; v < VIEW_COUNT; ++v) {
        const auto chunk = file.subspan(chunks[v].offset, chunks[v].packed_size);
        auto decoded = reference::decode(chunk);
        if (decoded.code != packed::status::ok) return "damaged";
        if (decoded.bytes.size() != VIEW_BYTES) return "size";
        if (2 + (decoded.stream_bits + 7) / 8 != chunk.size()) return "trailing bytes";
        views[v] = std::move(decoded.bytes);
    }
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto report = pictures::check_view_file({data, size}, true);
    std::vector<uint8_t> views[VIEW_COUNT];
    const std::string expected = reference_check({data, size}, views);
    fuzz::check(report.fault.empty() == expected.empty(),
                "the checker and the reference disagree on soundness");
    if (!expected.empty()) return 0;
    for (uint32_t v = 0; v < VIEW_COUNT; ++v)
        fuzz::check(report.views[v] == views[v], "a view differs from what its chunk decodes to");
    return 0;
}
