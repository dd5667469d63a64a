// compress then decompress under every literal mode, dictionary size, level
// and chunking: the stream must decode to the input (checked by the library
// and by the reference decoder), carry the header asked for, and end with the
// end marker and zero padding and nothing after, within the size bound; the
// buffer decoder must read it back and count its bytes exactly. Bad
// parameters must be refused before any input is read.
//
// Control bytes: [params] [level] [source chunk] [repeat] then the data.
//   params bits 0-1: literal mode 0, 1, or (2, 3) an undefined mode
//   params bits 2-3: dictionary 1024, 2048, 4096, or an undefined size
//   params bit 4: use the plain callback form instead of the context form
//   params bit 5: the sink refuses once more than 37 * (source chunk byte) bytes would be taken
//   repeat: the data is repeated 1 + (repeat & 15) times, to outgrow every dictionary
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_callbacks.h"
#include "fuzz_input.h"
#include "packed_stream.h"
#include "packed_stream.hpp"
#include "tests/support/reference_decoder.h"

namespace {

constexpr uint16_t DICTIONARIES[4] = {1024, 2048, 4096, 0};
constexpr uint16_t ODD_DICTIONARIES[4] = {0, 512, 8192, 4095};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const uint8_t params = in.byte();
    const uint8_t level_byte = in.byte();
    const uint8_t chunk_byte = in.byte();
    const uint16_t chunk = fuzz::chunk_size(chunk_byte);
    const unsigned repeat = 1 + (in.byte() & 15u);

    uint16_t mode = params & 3u;
    uint16_t dictionary = DICTIONARIES[(params >> 2) & 3u];
    if (dictionary == 0) dictionary = ODD_DICTIONARIES[level_byte & 3u];
    const int level = packed::MIN_LEVEL + level_byte % (packed::MAX_LEVEL - packed::MIN_LEVEL + 1);
    const bool plain = params & 0x10u;
    const bool valid = mode <= 1 && (dictionary == 1024 || dictionary == 2048 || dictionary == 4096);

    std::vector<uint8_t> original;
    for (unsigned r = 0; r < repeat; ++r) original.insert(original.end(), in.rest().begin(), in.rest().end());

    fuzz::chunked_source source;
    source.stream = original;
    source.chunks[0] = chunk;
    source.chunk_count = 1;
    fuzz::refusing_sink sink;
    sink.refuse = (params & 0x20u) && !plain;
    sink.limit = std::size_t{chunk_byte} * 37;
    std::vector<uint8_t>& stream = sink.bytes;
    std::unique_ptr<uint8_t[]> work(new uint8_t[packed::COMPRESS_WORK_BYTES]);
    std::memset(work.get(), 0x5a, packed::COMPRESS_WORK_BYTES);

    packed::status got;
    if (plain) {
        fuzz::plain_source = &source;
        fuzz::plain_sink = &sink;
        got = packed::compress(fuzz::plain_read, fuzz::plain_write, work.get(), &mode, &dictionary);
        fuzz::plain_source = nullptr;
        fuzz::plain_sink = nullptr;
    } else {
        got = packed::compress(source.callbacks(), sink.callbacks(), work.get(), mode, dictionary, level);
    }

    if (!valid) {
        fuzz::check(got == packed::status::invalid_parameters, "bad parameters were not refused");
        fuzz::check(source.calls == 0, "input was read before bad parameters were refused");
        return 0;
    }
    if (sink.refused) {
        fuzz::check(got == packed::status::output_failed, "a refused write did not end in output_failed");
        return 0;
    }
    fuzz::check(got == packed::status::ok, "compress failed on valid parameters");
    fuzz::check(source.position == original.size(), "compress did not read all of its input");
    fuzz::check(stream.size() >= 2 && stream[0] == mode &&
                    stream[1] == (dictionary == 1024   ? 4
                                  : dictionary == 2048 ? 5
                                                       : 6),
                "the header does not carry the parameters");

    const auto reference = reference::decode(stream);
    fuzz::check(reference.code == packed::status::ok, "the reference decoder rejects the stream");
    fuzz::check(reference.bytes == original, "the reference decoder reads other bytes back");
    fuzz::check(stream.size() == 2 + (reference.stream_bits + 7) / 8, "bytes follow the end marker");
    if (reference.stream_bits % 8)
        fuzz::check((stream.back() >> (reference.stream_bits % 8)) == 0, "the padding bits are not zero");

    fuzz::check(stream.size() <= packed_compress_bound(original.size(), mode),
                "the stream outgrew the bound");

    const auto back = packed::decompress_bytes(stream, SIZE_MAX, chunk);
    fuzz::check(back.code == packed::status::ok, "the library rejects its own stream");
    fuzz::check(back.bytes == original, "the library reads other bytes back");

    // Followed by other bytes, as when streams lie back to back.
    std::vector<uint8_t> joined = stream;
    joined.insert(joined.end(), original.begin(),
                  original.begin() + std::min<std::size_t>(original.size(), 9));
    std::vector<uint8_t> out(original.size());
    std::size_t decoded = 0, used = 0;
    fuzz::check(packed_decompress_buffer(joined.data(), joined.size(), out.data(), out.size(), &decoded,
                                         &used) == PACKED_OK &&
                    out == original,
                "the buffer decoder reads other bytes back");
    fuzz::check(used == stream.size(), "the buffer decoder miscounts the stream's bytes");
    return 0;
}
