// The kit's palette reader on arbitrary bytes. A raw palette of 6-bit values
// must come back byte for byte when written out as 6-bit values again.
#include <algorithm>

#include "fuzz_input.h"
#include "pictures/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    pictures::palette colours;
    pictures::palette_kind kind{};
    if (!pictures::parse_palette({data, size}, colours, &kind).empty()) return 0;
    fuzz::check(pictures::palette_kind_name(kind) != nullptr, "an accepted palette has no kind");
    if (kind == pictures::palette_kind::vga_6bit) {
        const auto bytes = pictures::vga_palette_bytes(colours);
        fuzz::check(bytes.size() == size && std::equal(bytes.begin(), bytes.end(), data),
                    "a 6-bit palette changes on reading and writing it back");
    }
    return 0;
}
