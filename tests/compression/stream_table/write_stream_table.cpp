// Writes the stream of every case of the level table, one line each:
// "input mode dictionary level hex-bytes". Run on two hosts built from the
// same commit, the two listings must be equal.
#include <cstdio>

#include "level_table.h"
#include "packed_stream.hpp"

int main() {
    for (const auto& input : level_table::inputs())
        for (uint16_t mode : level_table::MODES)
            for (uint16_t dictionary : level_table::DICTIONARIES)
                for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level) {
                    const auto r = packed::compress_bytes(input.bytes, mode, dictionary, level);
                    if (r.code != packed::status::ok) {
                        std::fprintf(stderr, "%s mode %u dictionary %u level %d: %s\n", input.name.c_str(),
                                     mode, dictionary, level, packed::status_text(r.code));
                        return 1;
                    }
                    std::printf("%s %u %u %d ", input.name.c_str(), mode, dictionary, level);
                    for (uint8_t b : r.bytes) std::printf("%02x", b);
                    std::printf("\n");
                }
    return std::ferror(stdout) != 0 ? 1 : 0;
}
