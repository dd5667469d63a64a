// packed_bench: our compress/decompress beside zlib (levels 1, 6 and 9) and
// libdeflate (levels 1, 6, 9 and 12), on the same views, in one run, plus the
// exact optimum's own running time, and decompression of a large input
// like the kit's (`kit_large`). Throughput is input bytes per second for
// compression and output bytes per second for decompression, so every row
// compares on the same bytes; `packed_bytes` is the total size of the
// compressed views. After the rows come the table of the goals, as ratios
// of the medians of this run, and the table of the levels (see
// bench/README.md); --instructions=FILE adds instructions a pass to it
// (lines "ours 9 COUNT", "zlib 6 COUNT", "libdeflate 1 COUNT", as
// bench/level_table.sh writes them).
//
//   packed_bench [--pictures=FOLDER] [--instructions=FILE] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/reference/exact_optimum.h"
#include "goal_report.h"
#include "inputs.h"
#include "packed_stream.hpp"
#include "tool_calls.h"

namespace {

using bytes = std::vector<uint8_t>;

// The large input's size: enough that the decoders run from memory, not
// from the cache, as on the kit's large files.
constexpr std::size_t KIT_LARGE_BYTES = 16u << 20;

struct picture_set {
    std::string name;
    std::vector<bytes> views;
    std::vector<bytes> packed;      // our default-level stream of each view
    std::vector<bytes> zlib;        // zlib level-6 stream of each view
    std::vector<bytes> libdeflate;  // libdeflate level-6 raw DEFLATE stream of each view
    uint64_t input_bytes = 0;
    std::size_t largest = 0;  // bytes of the largest view
};

using bench::run_tool_call;

uint64_t total_size(const std::vector<bytes>& v) {
    uint64_t n = 0;
    for (const auto& b : v) n += b.size();
    return n;
}

// Call it after the timing loop, when iterations() is final. One iteration goes over the whole
// set, so the bytes are iterations times `input_bytes`; SetBytesProcessed turns them into the
// bytes_per_second counter that goal_report reads.
void set_counters(benchmark::State& state, const picture_set& set, uint64_t packed_bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * set.input_bytes));
    state.counters["packed_bytes"] = static_cast<double>(packed_bytes);
    // Packed over unpacked, so smaller is better: 16,000 bytes for a 64,000-byte view give 0.25.
    state.counters["ratio"] = static_cast<double>(packed_bytes) / static_cast<double>(set.input_bytes);
}

void ours_compress_callbacks(benchmark::State& state, const picture_set* set) {
    auto work = std::make_unique<uint8_t[]>(packed::COMPRESS_WORK_BYTES);
    bytes out(2 * 64000 + 1024);
    uint64_t packed_bytes = 0;
    for (auto _ : state) {
        // Started again in every iteration, so what is left after the loop is the size of one pass
        // and not the sum of them all.
        packed_bytes = 0;
        for (const auto& v : set->views) packed_bytes += run_tool_call(true, v, out, work.get());
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, packed_bytes);
}

// Serves the default, the best and the per-level rows alike. Each call returns a byte vector of
// its own, so making and freeing it is part of the time.
void ours_compress_memory(benchmark::State& state, const picture_set* set, int level) {
    uint64_t packed_bytes = 0;
    for (auto _ : state) {
        packed_bytes = 0;
        for (const auto& v : set->views)
            packed_bytes +=
                packed::compress_bytes(v, packed::LITERALS_BINARY, packed::DEFAULT_DICTIONARY_SIZE, level)
                    .bytes.size();
    }
    set_counters(state, *set, packed_bytes);
}

// The buffer function in a work area of the caller's (no allocation per call).
void ours_compress_buffer_work(benchmark::State& state, const picture_set* set) {
    auto work = std::make_unique<uint8_t[]>(packed_compress_work_bytes());
    bytes out(packed_compress_bound(64000, PACKED_LITERALS_BINARY));
    uint64_t packed_bytes = 0;
    for (auto _ : state) {
        packed_bytes = 0;
        for (const auto& v : set->views) {
            std::size_t n = 0;
            packed_compress_buffer_work(v.data(), v.size(), out.data(), out.size(), &n, work.get(),
                                        PACKED_LITERALS_BINARY, PACKED_DEFAULT_DICTIONARY_SIZE,
                                        PACKED_DEFAULT_LEVEL);
            packed_bytes += n;
        }
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, packed_bytes);
}

using push_run = int (*)(void*, const uint8_t*, size_t, size_t*, uint8_t*, size_t, size_t*, int);

// One stream through a push call, input handed in and output taken in
// pieces of `piece` bytes (into one buffer, as a caller writing to a file
// from a fixed buffer would, the copy out left out). Returns the bytes out.
std::size_t push_pieces(push_run run, void* work, const bytes& in, bytes& out, std::size_t piece) {
    // `at` counts the input consumed so far, `written_all` the output. `out` must hold at least
    // `piece` bytes, since each call may write that many from its start.
    std::size_t at = 0, written_all = 0;
    for (;;) {
        // The last piece may be shorter: with a piece of 1024, 2500 bytes go in as 1024, 1024 and
        // 452 if each call consumes all it is given. Empty input gives n = 0 and the end flag at
        // once.
        const std::size_t n = std::min(piece, in.size() - at);
        std::size_t used = 0, written = 0;
        // The end flag goes by the bytes offered, not those consumed, so it can be set on several
        // calls in a row.
        const int s = run(work, in.data() + at, n, &used, out.data(), piece, &written, at + n == in.size());
        // Only what the call consumed is skipped; the remainder is offered again next time, which
        // matters when the call stopped for lack of room.
        at += used;
        written_all += written;
        // Wanting input or room means the stream goes on. PACKED_OK ends it with the total;
        // another status ends it with 0, which callers can read as failure.
        if (s != PACKED_NEEDS_INPUT && s != PACKED_NEEDS_ROOM) return s == PACKED_OK ? written_all : 0;
    }
}

void ours_compress_push(benchmark::State& state, const picture_set* set, std::size_t piece) {
    auto work = std::make_unique<uint8_t[]>(packed_encoder_work_bytes());
    bytes out(piece);
    uint64_t packed_bytes = 0;
    for (auto _ : state) {
        packed_bytes = 0;
        for (const auto& v : set->views) {
            // Each view is a stream of its own, so the encoder in the shared work area is started
            // anew before it.
            packed_encoder_start(work.get(), PACKED_LITERALS_BINARY, PACKED_DEFAULT_DICTIONARY_SIZE,
                                 PACKED_DEFAULT_LEVEL);
            packed_bytes += push_pieces(packed_encoder_run, work.get(), v, out, piece);
        }
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, packed_bytes);
}

void ours_decompress_push(benchmark::State& state, const picture_set* set, std::size_t piece) {
    auto work = std::make_unique<uint8_t[]>(packed_decoder_work_bytes());
    bytes out(piece);
    for (auto _ : state) {
        for (const auto& p : set->packed) {
            packed_decoder_start(work.get());
            // No view is empty, so 0 bytes can only mean a failed stream. Stopping here keeps a
            // speed for undecoded data out of the table.
            if (push_pieces(packed_decoder_run, work.get(), p, out, piece) == 0) std::abort();
        }
        benchmark::DoNotOptimize(out.data());
    }
    // The decompression rows report the size of the streams they read, while the speed still
    // counts `input_bytes`, the size of the views they restore.
    set_counters(state, *set, total_size(set->packed));
}

// exact_optimum_bytes returns a size and makes no stream, so the speed is that of the search
// alone. The arguments ask for binary literals (false) and dictionary code 6.
void exact_optimum(benchmark::State& state, const picture_set* set) {
    uint64_t packed_bytes = 0;
    for (auto _ : state) {
        packed_bytes = 0;
        for (const auto& v : set->views) packed_bytes += bench::exact_optimum_bytes(v, false, 6);
    }
    set_counters(state, *set, packed_bytes);
}

void ours_decompress_callbacks(benchmark::State& state, const picture_set* set) {
    auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    bytes out(set->largest);
    for (auto _ : state) {
        for (const auto& p : set->packed) run_tool_call(false, p, out, work.get());
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, total_size(set->packed));
}

void ours_decompress_memory(benchmark::State& state, const picture_set* set) {
    for (auto _ : state)
        for (const auto& p : set->packed) benchmark::DoNotOptimize(packed::decompress_bytes(p).bytes.data());
    set_counters(state, *set, total_size(set->packed));
}

// The read callback delivering at most `chunk` bytes a call.
void ours_decompress_chunks(benchmark::State& state, const picture_set* set, uint16_t chunk) {
    for (auto _ : state)
        for (const auto& p : set->packed)
            benchmark::DoNotOptimize(packed::decompress_bytes(p, SIZE_MAX, chunk).bytes.data());
    set_counters(state, *set, total_size(set->packed));
}

// Straight into the caller's buffer, as a port reading a whole file would.
void ours_decompress_buffer(benchmark::State& state, const picture_set* set) {
    bytes out(set->largest);
    for (auto _ : state) {
        for (const auto& p : set->packed) {
            std::size_t size = 0;
            packed_decompress_buffer(p.data(), p.size(), out.data(), out.size(), &size, nullptr);
        }
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, total_size(set->packed));
}

// Makes the streams for zlib_decompress, outside the timing. A failure aborts, as that row would
// otherwise time a broken stream.
bytes zlib_deflate(const bytes& in, int level) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    bytes out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level) != Z_OK) std::abort();
    out.resize(size);
    return out;
}

void zlib_compress(benchmark::State& state, const picture_set* set, int level) {
    bytes out(compressBound(64000));
    uint64_t packed_bytes = 0;
    for (auto _ : state) {
        packed_bytes = 0;
        for (const auto& v : set->views) {
            // Set again for each view: compress2 replaces the capacity with the stream's length,
            // and the next view would get only that much room.
            uLongf size = static_cast<uLongf>(out.size());
            compress2(out.data(), &size, v.data(), static_cast<uLong>(v.size()), level);
            packed_bytes += size;
        }
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, packed_bytes);
}

void zlib_decompress(benchmark::State& state, const picture_set* set) {
    bytes out(set->largest);
    for (auto _ : state) {
        for (const auto& z : set->zlib) {
            uLongf size = static_cast<uLongf>(out.size());
            uncompress(out.data(), &size, z.data(), static_cast<uLong>(z.size()));
        }
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, total_size(set->zlib));
}

// libdeflate's raw DEFLATE, without the zlib wrapper's Adler-32: our format
// carries no checksum either, so this is the like-for-like (and the harder)
// comparison.
bytes libdeflate_compress_one(const bytes& in, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    bytes out(libdeflate_deflate_compress_bound(c, in.size()));
    out.resize(libdeflate_deflate_compress(c, in.data(), in.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

void libdeflate_compress(benchmark::State& state, const picture_set* set, int level) {
    // The level is fixed when the compressor is allocated, so each row has its own, made before
    // the loop and freed after it to keep both out of the time.
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    bytes out(libdeflate_deflate_compress_bound(c, 64000));
    uint64_t packed_bytes = 0;
    for (auto _ : state) {
        packed_bytes = 0;
        for (const auto& v : set->views)
            packed_bytes += libdeflate_deflate_compress(c, v.data(), v.size(), out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_compressor(c);
    set_counters(state, *set, packed_bytes);
}

void libdeflate_decompress(benchmark::State& state, const picture_set* set) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    bytes out(set->largest);
    for (auto _ : state) {
        for (const auto& z : set->libdeflate) {
            std::size_t size = 0;
            libdeflate_deflate_decompress(d, z.data(), z.size(), out.data(), out.size(), &size);
        }
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(d);
    set_counters(state, *set, total_size(set->libdeflate));
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = bench::default_picture_folder();
    std::string instructions;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--pictures=", 0) == 0)
            folder = a.substr(11);
        else if (a.rfind("--instructions=", 0) == 0)
            instructions = a.substr(15);
        else
            rest.push_back(argv[i]);
    }
    int rest_count = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_count, rest.data());

    const auto inputs = bench::load_inputs(folder);
    for (const auto& problem : inputs.problems)
        std::fprintf(stderr, "packed_bench: skipped %s\n", problem.c_str());

    // One set per picture plus one of everything.
    static std::vector<picture_set> sets;
    sets.reserve(inputs.pictures.size() + 2);
    for (const auto& name : inputs.pictures) sets.push_back({name, {}, {}, {}, {}, 0, 0});
    sets.push_back({"all", {}, {}, {}, {}, 0, 0});
    for (const auto& v : inputs.views) {
        const std::string picture = v.name.substr(0, v.name.find('/'));
        for (auto& s : sets)
            if (s.name == picture || s.name == "all") s.views.push_back(v.bytes);
    }
    sets.push_back({"kit_large", {bench::kit_large_input(KIT_LARGE_BYTES)}, {}, {}, {}, 0, 0});
    for (auto& s : sets)
        for (const auto& v : s.views) {
            s.input_bytes += v.size();
            s.largest = std::max(s.largest, v.size());
            s.packed.push_back(packed::compress_bytes(v).bytes);
            s.zlib.push_back(zlib_deflate(v, 6));
            s.libdeflate.push_back(libdeflate_compress_one(v, 6));
        }

    for (const auto& s : sets) {
        const std::string n = "/" + s.name;
        auto add = [&n](const std::string& row, auto&&... args) {
            benchmark::RegisterBenchmark((row + n).c_str(), args...);
        };
        if (s.name == "kit_large") {  // decoding only, as the kit's decompress does
            add("decompress/ours_callbacks", ours_decompress_callbacks, &s);
            add("decompress/ours_buffer", ours_decompress_buffer, &s);
            add("decompress/ours_push_4k", ours_decompress_push, &s, std::size_t{4096});
            add("decompress/ours_push_64k", ours_decompress_push, &s, std::size_t{65536});
            add("decompress/libdeflate", libdeflate_decompress, &s);
            continue;
        }
        add("compress/ours_callbacks", ours_compress_callbacks, &s);
        add("compress/ours_memory", ours_compress_memory, &s, packed::DEFAULT_LEVEL);
        add("compress/ours_buffer_work", ours_compress_buffer_work, &s);
        add("compress/ours_push_1k", ours_compress_push, &s, std::size_t{1024});
        add("compress/ours_push_64k", ours_compress_push, &s, std::size_t{65536});
        for (const std::size_t piece : {1, 64, 4096})
            add("compress/ours_push_" + std::to_string(piece), ours_compress_push, &s, piece);
        add("compress/ours_best", ours_compress_memory, &s, packed::MAX_LEVEL);
        add("compress/zlib_1", zlib_compress, &s, 1);
        add("compress/zlib_6", zlib_compress, &s, 6);
        add("compress/zlib_9", zlib_compress, &s, 9);
        add("compress/libdeflate_1", libdeflate_compress, &s, 1);
        add("compress/libdeflate_6", libdeflate_compress, &s, 6);
        add("compress/libdeflate_9", libdeflate_compress, &s, 9);
        add("compress/libdeflate_12", libdeflate_compress, &s, 12);
        add("decompress/ours_callbacks", ours_decompress_callbacks, &s);
        add("decompress/ours_memory", ours_decompress_memory, &s);
        add("decompress/ours_buffer", ours_decompress_buffer, &s);
        add("decompress/ours_push_1k", ours_decompress_push, &s, std::size_t{1024});
        add("decompress/ours_push_4k", ours_decompress_push, &s, std::size_t{4096});
        add("decompress/ours_push_64k", ours_decompress_push, &s, std::size_t{65536});
        // The piece size where the push calls level off with the buffer call
        // (PACKED_PUSH_PIECE_BYTES in packed_stream.h).
        for (const std::size_t piece : {1, 7, 16, 64, 256, 4096, 16384})
            add("decompress/ours_push_" + std::to_string(piece), ours_decompress_push, &s, piece);
        for (const uint16_t chunk : {1, 7, 64, 4096})
            add("decompress/ours_read_" + std::to_string(chunk), ours_decompress_chunks, &s, chunk);
        add("decompress/zlib", zlib_decompress, &s);
        add("decompress/libdeflate", libdeflate_decompress, &s);
    }
    // The reference is slow on purpose: once, over everything.
    const picture_set* all = &sets[sets.size() - 2];
    benchmark::RegisterBenchmark("compress/exact_optimum/all", exact_optimum, all);
    for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level)
        benchmark::RegisterBenchmark(("levels/ours_memory_L" + std::to_string(level) + "/all").c_str(),
                                     ours_compress_memory, all, level);

    bench::goal_report report;
    if (!instructions.empty() && !report.read_instructions(instructions)) {
        std::fprintf(stderr, "packed_bench: cannot read %s\n", instructions.c_str());
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks(&report);
    report.print_goals(stdout);
    report.print_levels(stdout);
    benchmark::Shutdown();
    return 0;
}
