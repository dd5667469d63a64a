// The library's own code lives in namespace packed_internal, apart from
// namespace packed of the public C++ header: a program's names of its own
// there can then never meet ours at link time. The public types (status,
// byte_source, byte_sink, ...) are used as they are.
#pragma once

#include "packed_stream.hpp"

namespace packed_internal {
using namespace packed;
}  // namespace packed_internal
