// band_sink on its own with arbitrary chunk sizes from an arbitrary starting
// offset, up to 4 GiB: every stream byte of the band rows lands at its place,
// nothing else is stored, and a stream longer than 4 GiB cannot wrap back
// into the band.
//
// Control bytes: [start kind] [4 bytes of start] then 16-bit chunk sizes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "stadium_files/geometry.h"
#include "stadium_prep/panorama_band.h"

namespace {

constexpr uint64_t BAND_START = BAND_START_OFFSET;
constexpr uint64_t BAND_END = BAND_END_OFFSET;
constexpr uint64_t MOST_BYTES = 2 * BAND_END;  // fed per input, to keep executions quick

// The stream's bytes, known up to a little past the band; later bytes are
// all FAR_BYTE, which must never reach the band. Copies, not byte loops: the
// fuzzer traces every compare in this file.
constexpr uint64_t KNOWN = BAND_END + 2 * 65536;
constexpr uint8_t FAR_BYTE = 0xee;

const std::vector<uint8_t>& stream() {
    static const std::vector<uint8_t> s = [] {
        std::vector<uint8_t> bytes(KNOWN);
        for (uint64_t i = 0; i < KNOWN; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 9) + 1);
        return bytes;
    }();
    return s;
}

void fill_chunk(uint8_t* chunk, uint64_t from, std::size_t n) {
    const std::size_t known = from < KNOWN ? std::min<uint64_t>(n, KNOWN - from) : 0;
    if (known) std::memcpy(chunk, stream().data() + from, known);
    std::memset(chunk + known, FAR_BYTE, n - known);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const uint8_t kind = in.byte();
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw = raw << 8 | in.byte();
    // Starts near the places that matter, or anywhere.
    const uint64_t starts[4] = {raw % 2048, BAND_START - raw % 4096, BAND_END - raw % 4096, raw};
    const uint64_t start = starts[kind & 3u];

    std::memset(panorama_band, 0, BAND_BYTES);
    panorama_offset = static_cast<uint32_t>(start);
    uint64_t end = start;
    static uint8_t chunk[65535];
    const auto rest = in.rest();
    for (std::size_t i = 0; i + 1 < rest.size() && end - start < MOST_BYTES; i += 2) {
        uint16_t n = static_cast<uint16_t>(rest[i] | rest[i + 1] << 8);
        fill_chunk(chunk, end, n);
        const uint16_t given = n;
        band_sink(chunk, &n);
        end += given;
    }

    // The band holds exactly the stream bytes of [start, end) that fall in it.
    static const uint8_t zeros[BAND_BYTES] = {};
    const uint64_t lo = std::clamp(start, BAND_START, BAND_END) - BAND_START;
    const uint64_t hi = std::clamp(end, BAND_START, BAND_END) - BAND_START;
    fuzz::check(std::memcmp(panorama_band, zeros, lo) == 0,
                "band bytes before the stream's start are not zero");
    fuzz::check(std::memcmp(panorama_band + lo, stream().data() + BAND_START + lo, hi - lo) == 0,
                "band bytes are not the stream bytes of their place");
    fuzz::check(std::memcmp(panorama_band + hi, zeros, BAND_BYTES - hi) == 0,
                "band bytes past the stream's end are not zero");
    fuzz::check(panorama_offset == std::min<uint64_t>(end, UINT32_MAX), "panorama_offset lost count");
    return 0;
}
