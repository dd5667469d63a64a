// Stadium-like panoramas the bench makes itself, so that it has inputs even
// without the picture folder: sky, stands with a crowd, advertising boards
// and a striped pitch, once drawn flat and once with dithering and noise.
#pragma once

#include <cstdint>

#include "bench/picture.h"

namespace bench {

enum class synthetic_style { drawn, dithered };

picture make_synthetic_stadium(synthetic_style style, uint32_t seed);

}  // namespace bench
