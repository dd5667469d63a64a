// The table of inputs, literal modes, dictionary sizes and levels whose
// streams must be byte for byte the same on every host: the encoder's hash
// keys and match lengths come from multi-byte loads, and a load in host
// order changes both on a big-endian machine.
#pragma once

#include <cstdint>
#include <vector>

#include "compression/format.h"
#include "encoder_inputs.h"
#include "packed_stream.hpp"

namespace level_table {

inline constexpr uint16_t MODES[] = {packed::LITERALS_BINARY, packed::LITERALS_CODED};
inline constexpr uint16_t DICTIONARIES[] = {1024, 2048, 4096};

// The header's code of a dictionary size.
constexpr unsigned dictionary_code(uint16_t dictionary) {
    unsigned code = packed_internal::format::MIN_DICTIONARY_CODE;
    while (packed_internal::format::dictionary_bytes(code) < dictionary) ++code;
    return code;
}
static_assert(dictionary_code(1024) == 4 && dictionary_code(4096) == 6);

// A three-byte pattern with a slowly changing third byte: long copies at
// distance 3 whose ends fall anywhere within a word.
inline std::vector<uint8_t> period_3(std::size_t n) {
    std::vector<uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = i % 3 == 0 ? 0x31 : i % 3 == 1 ? 0x7E : static_cast<uint8_t>(i / 97);
    return v;
}

inline std::vector<encoder_inputs::named_input> inputs() {
    return {
        {"text", encoder_inputs::text()},
        {"runs", encoder_inputs::runs()},
        {"noise", encoder_inputs::random_bytes(3000, 3)},
        // Longer than a block of the per-block parse: coded, its costs come
        // near what 16 bits hold.
        {"long_noise", encoder_inputs::random_bytes(9000, 5)},
        {"zeros", std::vector<uint8_t>(5000, 0)},
        {"period_3", period_3(6000)},
        {"picture", encoder_inputs::picture(320, 30, 4)},
    };
}

}  // namespace level_table
