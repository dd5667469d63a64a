// Where a layout starts in a caller's work area: at its first suitably
// aligned byte (a work area may have any alignment; each size allows for
// the alignment - 1 bytes skipped).
#pragma once

#include <cstdint>

namespace packed_internal::detail {

template <class T>
T* aligned_in(void* work_area) {
    auto address = reinterpret_cast<std::uintptr_t>(work_area);
    address = (address + alignof(T) - 1) & ~std::uintptr_t{alignof(T) - 1};
    return reinterpret_cast<T*>(address);
}

}  // namespace packed_internal::detail
