// A C++ consumer of the installed library: the in-memory helpers and the
// callback form, each checked byte for byte.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <packed_stream.hpp>

namespace {

// Packs a repetitive buffer in memory and unpacks it through the vector and the pointer overloads,
// then feeds the same packed bytes to the callback decoder. There vector_source hands out the
// input and append collects the output, both reaching their state through the untyped context
// pointer. A mismatch at either stage ends the program with exit code 1.
struct vector_source {
    const std::vector<uint8_t>* bytes;
    std::size_t next = 0;
    static uint16_t read(void* context, uint8_t* buffer, uint16_t* count) {
        auto& s = *static_cast<vector_source*>(context);
        // Never more than is left: with 10 bytes remaining and a count of 4096 it hands over 10,
        // and the call after that returns 0.
        std::size_t n = std::min<std::size_t>(*count, s.bytes->size() - s.next);
        std::copy_n(s.bytes->data() + s.next, n, buffer);
        s.next += n;
        *count = static_cast<uint16_t>(n);
        return *count;
    }
};

bool append(void* context, const uint8_t* buffer, uint16_t count) {
    auto& out = *static_cast<std::vector<uint8_t>*>(context);
    out.insert(out.end(), buffer, buffer + count);
    return true;
}

}  // namespace

int main() {
    std::vector<uint8_t> input(40000);
    // Eight characters repeat, raised by one every 5000 bytes: 's' (115) at i = 0 becomes 't'
    // (116) at i = 5000. The last step adds 7, so no value wraps.
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>(static_cast<unsigned char>("stadium "[i % 8]) + i / 5000);

    const packed::result packed_input = packed::compress_bytes(input, packed::LITERALS_CODED);
    const packed::result back = packed::decompress_bytes(packed_input.bytes, input.size());
    // The pointer and size overloads, which every standard has, give the same.
    const packed::result from_pointer =
        packed::compress_bytes(input.data(), input.size(), packed::LITERALS_CODED);
    const packed::result back_from_pointer =
        packed::decompress_bytes(packed_input.bytes.data(), packed_input.bytes.size(), input.size());
    if (packed_input.code != packed::status::ok || back.code != packed::status::ok || back.bytes != input ||
        from_pointer.bytes != packed_input.bytes || back_from_pointer.bytes != input) {
        std::fprintf(stderr, "in-memory round trip failed: %s\n", packed::status_text(back.code));
        return 1;
    }

    // Only borrows the packed bytes, so packed_input must stay alive and unchanged until
    // decompress returns.
    vector_source source{&packed_input.bytes};
    std::vector<uint8_t> streamed;
    const auto work = std::make_unique<uint8_t[]>(packed_decompress_work_bytes());
    const packed::status s = packed::decompress(packed::byte_source{vector_source::read, &source},
                                                packed::byte_sink{append, &streamed}, work.get());
    if (s != packed::status::ok || streamed != input) {
        std::fprintf(stderr, "callback round trip failed: %s\n", packed::status_text(s));
        return 1;
    }
    std::printf("C++: %zu bytes -> %zu -> %zu, library %s\n", input.size(), packed_input.bytes.size(),
                streamed.size(), packed_version());
    return 0;
}
