// packed_bench: our compress/decompress beside zlib's deflate (level 6) and
// inflate, on the same views, in one run. Throughput is input bytes per
// second for compression and output bytes per second for decompression, so
// the two sides compare on the same bytes; `packed_bytes` is the total size
// of the compressed views.
//
//   packed_bench [--pictures=FOLDER] [google benchmark flags]
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/inputs.h"
#include "packed_stream.hpp"

namespace {

using bytes = std::vector<uint8_t>;

struct picture_set {
    std::string name;
    std::vector<bytes> views;
    std::vector<bytes> packed;  // our default-level stream of each view
    std::vector<bytes> zlib;    // zlib level-6 stream of each view
    uint64_t input_bytes = 0;
};

// The tool's way of calling the library: plain callbacks over file-level
// state, serving whatever the library asks for.
const uint8_t* source_bytes;
std::size_t source_left;
uint8_t* sink_bytes;
std::size_t sink_used;
std::size_t sink_capacity;

uint16_t tool_source(uint8_t* buffer, uint16_t* count) {
    std::size_t n = *count < source_left ? *count : source_left;
    std::memcpy(buffer, source_bytes, n);
    source_bytes += n;
    source_left -= n;
    *count = static_cast<uint16_t>(n);
    return *count;
}

void tool_sink(uint8_t* buffer, uint16_t* count) {
    std::size_t n = *count;
    if (n > sink_capacity - sink_used) n = sink_capacity - sink_used;  // never past the area
    std::memcpy(sink_bytes + sink_used, buffer, n);
    sink_used += n;
}

std::size_t run_tool_call(bool compressing, const bytes& in, bytes& out, uint8_t* work) {
    static const uint16_t mode = packed::LITERALS_BINARY;
    static const uint16_t dictionary = packed::DEFAULT_DICTIONARY_SIZE;
    source_bytes = in.data();
    source_left = in.size();
    sink_bytes = out.data();
    sink_used = 0;
    sink_capacity = out.size();
    packed::status s = compressing ? packed::compress(tool_source, tool_sink, work, &mode, &dictionary)
                                   : packed::decompress(tool_source, tool_sink, work);
    if (s != packed::status::ok) std::fprintf(stderr, "packed_bench: %s\n", packed::status_text(s));
    return sink_used;
}

uint64_t total_size(const std::vector<bytes>& v) {
    uint64_t n = 0;
    for (const auto& b : v) n += b.size();
    return n;
}

void set_counters(benchmark::State& state, const picture_set& set, uint64_t packed_bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * set.input_bytes));
    state.counters["packed_bytes"] = static_cast<double>(packed_bytes);
    state.counters["ratio"] = static_cast<double>(packed_bytes) / static_cast<double>(set.input_bytes);
}

void ours_compress_callbacks(benchmark::State& state, const picture_set* set) {
    auto work = std::make_unique<uint8_t[]>(packed::COMPRESS_WORK_BYTES);
    bytes out(2 * 64000 + 1024);
    uint64_t packed_bytes = 0;
    for (auto _ : state) {
        packed_bytes = 0;
        for (const auto& v : set->views) packed_bytes += run_tool_call(true, v, out, work.get());
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, packed_bytes);
}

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

void ours_decompress_callbacks(benchmark::State& state, const picture_set* set) {
    auto work = std::make_unique<uint8_t[]>(packed::DECOMPRESS_WORK_BYTES);
    bytes out(64000);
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

bytes zlib_deflate(const bytes& in) {
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    bytes out(size);
    if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 6) != Z_OK) std::abort();
    out.resize(size);
    return out;
}

void zlib_compress(benchmark::State& state, const picture_set* set) {
    bytes out(compressBound(64000));
    uint64_t packed_bytes = 0;
    for (auto _ : state) {
        packed_bytes = 0;
        for (const auto& v : set->views) {
            uLongf size = static_cast<uLongf>(out.size());
            compress2(out.data(), &size, v.data(), static_cast<uLong>(v.size()), 6);
            packed_bytes += size;
        }
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, packed_bytes);
}

void zlib_decompress(benchmark::State& state, const picture_set* set) {
    bytes out(64000);
    for (auto _ : state) {
        for (const auto& z : set->zlib) {
            uLongf size = static_cast<uLongf>(out.size());
            uncompress(out.data(), &size, z.data(), static_cast<uLong>(z.size()));
        }
        benchmark::DoNotOptimize(out.data());
    }
    set_counters(state, *set, total_size(set->zlib));
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = bench::default_picture_folder();
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--pictures=", 0) == 0)
            folder = a.substr(11);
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
    sets.reserve(inputs.pictures.size() + 1);
    for (const auto& name : inputs.pictures) sets.push_back({name, {}, {}, {}, 0});
    sets.push_back({"all", {}, {}, {}, 0});
    for (const auto& v : inputs.views) {
        const std::string picture = v.name.substr(0, v.name.find('/'));
        for (auto& s : sets)
            if (s.name == picture || s.name == "all") s.views.push_back(v.bytes);
    }
    for (auto& s : sets)
        for (const auto& v : s.views) {
            s.input_bytes += v.size();
            s.packed.push_back(packed::compress_bytes(v).bytes);
            s.zlib.push_back(zlib_deflate(v));
        }

    for (const auto& s : sets) {
        const std::string n = "/" + s.name;
        benchmark::RegisterBenchmark(("compress/ours_callbacks" + n).c_str(), ours_compress_callbacks, &s);
        benchmark::RegisterBenchmark(("compress/ours_memory" + n).c_str(), ours_compress_memory, &s,
                                     packed::DEFAULT_LEVEL);
        benchmark::RegisterBenchmark(("compress/zlib_6" + n).c_str(), zlib_compress, &s);
        benchmark::RegisterBenchmark(("decompress/ours_callbacks" + n).c_str(), ours_decompress_callbacks,
                                     &s);
        benchmark::RegisterBenchmark(("decompress/ours_memory" + n).c_str(), ours_decompress_memory, &s);
        benchmark::RegisterBenchmark(("decompress/zlib" + n).c_str(), zlib_decompress, &s);
    }
    for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level)
        benchmark::RegisterBenchmark(("levels/ours_memory_L" + std::to_string(level) + "/all").c_str(),
                                     ours_compress_memory, &sets.back(), level);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
