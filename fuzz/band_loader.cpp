// The panorama band loader fed arbitrary master files: the band must hold
// exactly the stream bytes of the band rows that the stream yields before it
// ends or breaks, zero everywhere else, and the loader must have counted every
// byte the stream yields.
#include <algorithm>
#include <cstring>

#include "scratch_dir.h"
#include "stadium_files/geometry.h"
#include "stadium_prep/panorama_band.h"
#include "tests/support/reference_decoder.h"

namespace {

constexpr std::size_t BAND_START = BAND_START_OFFSET;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const fuzz::scratch_dir game;
    game.write("stadiums/fuzz.sdm", data, size);

    std::memset(panorama_band, 0, BAND_BYTES);
    panorama_offset = 0;
    game.run_inside([] { load_panorama_band("fuzz"); });

    const auto expected = reference::decode({data, size});
    fuzz::check(panorama_offset == expected.bytes.size(),
                "the loader counted other than the bytes the stream holds");
    // Whole-range compares: a byte loop here would be traced by the fuzzer
    // and cost more than the decoding.
    static const uint8_t zeros[BAND_BYTES] = {};
    const std::size_t held = expected.bytes.size() > BAND_START
                                 ? std::min<std::size_t>(expected.bytes.size() - BAND_START, BAND_BYTES)
                                 : 0;
    fuzz::check(held == 0 || std::memcmp(panorama_band, expected.bytes.data() + BAND_START, held) == 0,
                "band bytes differ from the stream");
    fuzz::check(std::memcmp(panorama_band + held, zeros, BAND_BYTES - held) == 0,
                "band bytes the stream does not reach are not zero");
    return 0;
}
