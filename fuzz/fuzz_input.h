// Splits a fuzz input into the few control bytes a target needs and the
// payload behind them. Missing control bytes read as 0, so every input is usable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace fuzz {

class input {
  public:
    input(const uint8_t* data, std::size_t size) : rest_(data, size) {}

    uint8_t byte() {
        if (rest_.empty()) return 0;
        uint8_t b = rest_[0];
        rest_ = rest_.subspan(1);
        return b;
    }

    std::span<const uint8_t> rest() const { return rest_; }

  private:
    std::span<const uint8_t> rest_;
};

// A chunk size from one control byte: 0 lets the callee take all it asks for,
// small values give tiny chunks, the top values a few kilobytes.
inline uint16_t chunk_size(uint8_t b) {
    if (b == 0) return UINT16_MAX;
    if (b <= 200) return b;
    return static_cast<uint16_t>((b - 200) * 256);
}

// A finding: say what broke, then stop so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "FINDING: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

}  // namespace fuzz
