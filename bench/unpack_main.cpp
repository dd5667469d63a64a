// packed_unpack: decoding only, for instruction counts that do not depend on
// the machine's load, and the make-up of the streams the decoder reads:
//
//   valgrind --tool=callgrind build/bench/bench/packed_unpack buffer 10
//   valgrind --tool=callgrind build/bench/bench/packed_unpack callbacks 10
//   valgrind --tool=callgrind build/bench/bench/packed_unpack libdeflate 10
//   build/bench/bench/packed_unpack tokens
//   valgrind --tool=callgrind build/bench/bench/packed_unpack buffer 2 large
//
// The first three decode every view's default-level stream (libdeflate: its
// level-6 stream) the given number of times; 0 times only loads and packs
// the views: subtract that run. "tokens" counts the tokens of our streams, the
// literal runs and the copies by length and distance, to turn the counts
// into figures per token. "large" after the count takes 4 MiB of the
// input the bench's kit_large rows decode instead of the views.
#include <libdeflate.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compression/token_decoder.h"
#include "inputs.h"
#include "packed_stream.hpp"
#include "tool_calls.h"

namespace {

using bytes = std::vector<uint8_t>;

struct token_counts {
    std::size_t literals = 0, copies = 0, runs = 0;
    std::size_t run_lengths[8] = {};  // literal runs of 1..6, 7 or more
    std::size_t short_copies = 0;     // length <= 16
    std::size_t near_copies = 0;      // distance < 8
};

// Walks one stream (binary literals, as the bench packs them) token by token
// with the checked decoder and counts.
void count_tokens(const bytes& stream, bytes& out, token_counts& c) {
    using namespace packed_internal::detail;
    bit_reader in;
    in.next = stream.data() + packed_internal::format::HEADER_BYTES;
    in.end = stream.data() + stream.size();
    std::size_t pos = 0, run = 0;
    for (;;) {
        const std::size_t before = pos;
        const bool literal = (in.refill_bytes(), (in.bits & 1) == 0);
        const uint64_t bits = in.bits;
        const token_result r = decode_checked_token<false>(in, out.data(), pos, out.size(), stream[1]);
        if (r != token_result::decoded || !literal) {
            if (run != 0) c.run_lengths[run < 7 ? run : 7]++, c.runs++;
            run = 0;
        }
        if (r != token_result::decoded) return;
        if (literal) {
            c.literals++, run++;
            continue;
        }
        c.copies++;
        const std::size_t length = pos - before;
        if (length <= 16) c.short_copies++;
        // The distance as coded: the copy's fields read again.
        const length_entry len = length_table(stream[1])[bits & 0xff];
        const distance_entry dist = DISTANCE_TABLES[len.distance_row][(bits >> len.length_bits) & 0xff];
        const std::size_t distance =
            dist.base + ((bits >> (len.length_bits + dist.code_bits)) & len.low_mask);
        if (distance < 8) c.near_copies++;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    const bool large = argc > 3 && std::string(argv[3]) == "large";
    if ((which != "buffer" && which != "callbacks" && which != "libdeflate" && which != "tokens") ||
        rounds < 0 || argc > 4 || (argc == 4 && !large)) {
        std::fprintf(stderr, "usage: packed_unpack buffer|callbacks|libdeflate|tokens [ROUNDS [large]]\n");
        return 2;
    }
    auto inputs = large ? bench::input_set{} : bench::load_inputs(bench::default_picture_folder());
    if (large) inputs.views.push_back({"kit_large", bench::kit_large_input(4u << 20)});
    for (const auto& problem : inputs.problems)
        std::fprintf(stderr, "packed_unpack: skipped %s\n", problem.c_str());

    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    std::vector<bytes> streams;
    std::size_t view_bytes = 0;
    for (const auto& v : inputs.views) {
        view_bytes += v.bytes.size();
        if (which == "libdeflate") {
            bytes z(libdeflate_deflate_compress_bound(c, v.bytes.size()));
            z.resize(libdeflate_deflate_compress(c, v.bytes.data(), v.bytes.size(), z.data(), z.size()));
            streams.push_back(std::move(z));
        } else {
            streams.push_back(packed::compress_bytes(v.bytes).bytes);
        }
    }
    libdeflate_free_compressor(c);

    bytes out(large ? 4u << 20 : 1u << 20);
    if (which == "tokens") {
        token_counts n;
        for (const auto& s : streams) count_tokens(s, out, n);
        const double tokens = static_cast<double>(n.literals + n.copies);
        std::printf(
            "%zu bytes, %zu tokens: %zu literals in %zu runs, %zu copies (%.1f %% of 16 bytes or "
            "fewer, %.1f %% at distance < 8)\nliteral runs of 1..6, 7+:",
            view_bytes, n.literals + n.copies, n.literals, n.runs, n.copies,
            100.0 * static_cast<double>(n.short_copies) / static_cast<double>(n.copies),
            100.0 * static_cast<double>(n.near_copies) / static_cast<double>(n.copies));
        for (unsigned i = 1; i < 8; ++i) std::printf(" %zu", n.run_lengths[i]);
        std::printf("\n%.3f tokens per output byte\n", tokens / static_cast<double>(view_bytes));
        return 0;
    }
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    std::size_t total = 0;
    for (int round = 0; round < rounds; ++round)
        for (const auto& s : streams) {
            std::size_t size = 0;
            if (which == "buffer") {
                packed_decompress_buffer(s.data(), s.size(), out.data(), out.size(), &size, nullptr);
            } else if (which == "callbacks") {
                size = bench::run_tool_call(false, s, out, work.get());
            } else if (which == "libdeflate") {
                libdeflate_deflate_decompress(d, s.data(), s.size(), out.data(), out.size(), &size);
            }
            total += size;
        }
    libdeflate_free_decompressor(d);
    std::printf("%zu\n", total);
    return 0;
}
