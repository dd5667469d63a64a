// packed_pass: one pass of one encoder over the bench's views, and nothing
// else, for instruction counts that do not depend on the machine's load:
//
//   valgrind --tool=callgrind build/bench/bench/packed_pass ours 9
//   valgrind --tool=callgrind build/bench/bench/packed_pass zlib 6
//   valgrind --tool=callgrind build/bench/bench/packed_pass libdeflate 6
//   valgrind --tool=callgrind build/bench/bench/packed_pass none
//
// ("none" only loads the views: subtract it from the others.) Prints the
// total packed size.
#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "inputs.h"
#include "packed_stream.hpp"

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "";
    const bool zlib = which == "zlib";
    const bool libdeflate = which == "libdeflate";
    const int level = argc > 2 ? std::atoi(argv[2]) : zlib || libdeflate ? 6 : packed::DEFAULT_LEVEL;
    const bool level_ok = zlib         ? level >= 1 && level <= 9
                          : libdeflate ? level >= 1 && level <= 12
                                       : level >= packed::MIN_LEVEL && level <= packed::MAX_LEVEL;
    if ((which != "ours" && !zlib && !libdeflate && which != "none") || !level_ok || argc > 3) {
        std::fprintf(stderr, "usage: packed_pass ours [LEVEL] | zlib [LEVEL] | libdeflate [LEVEL] | none\n");
        return 2;
    }
    const auto inputs = bench::load_inputs(bench::default_picture_folder());
    for (const auto& problem : inputs.problems)
        std::fprintf(stderr, "packed_pass: skipped %s\n", problem.c_str());

    std::vector<unsigned char> out(compressBound(1u << 20));
    libdeflate_compressor* deflater = libdeflate ? libdeflate_alloc_compressor(level) : nullptr;
    std::size_t total = 0;
    for (const auto& v : inputs.views) {
        if (which == "ours") {
            total += packed::compress_bytes(v.bytes, packed::LITERALS_BINARY, packed::DEFAULT_DICTIONARY_SIZE,
                                            level)
                         .bytes.size();
        } else if (which == "zlib") {
            uLongf size = static_cast<uLongf>(out.size());
            if (compress2(out.data(), &size, v.bytes.data(), static_cast<uLong>(v.bytes.size()), level) !=
                Z_OK)
                return 1;
            total += size;
        } else if (libdeflate) {
            const std::size_t size =
                libdeflate_deflate_compress(deflater, v.bytes.data(), v.bytes.size(), out.data(), out.size());
            if (size == 0) return 1;
            total += size;
        }
    }
    if (deflater != nullptr) libdeflate_free_compressor(deflater);
    std::printf("%zu\n", total);
    return 0;
}
