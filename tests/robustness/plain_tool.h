// The builds of the tool and the kit without sanitizers and the libraries
// preloaded into their runs; nullptr where the build has none (a cross build,
// or no glibc allocator names to fail allocations through).
#pragma once

namespace fixture {

#ifdef PLAIN_STADIUM_PREP_PATH
inline const char* const PLAIN_TOOL = PLAIN_STADIUM_PREP_PATH;
#else
inline const char* const PLAIN_TOOL = nullptr;
#endif

#ifdef PLAIN_STADIUM_KIT_PATH
inline const char* const PLAIN_KIT = PLAIN_STADIUM_KIT_PATH;
#else
inline const char* const PLAIN_KIT = nullptr;
#endif

#ifdef WRITE_HOLD_SHIM_PATH
inline const char* const WRITE_HOLD_SHIM = WRITE_HOLD_SHIM_PATH;
#else
inline const char* const WRITE_HOLD_SHIM = nullptr;
#endif

#ifdef ALLOC_FAILURE_SHIM_PATH
inline const char* const ALLOC_FAILURE_SHIM = ALLOC_FAILURE_SHIM_PATH;
#else
inline const char* const ALLOC_FAILURE_SHIM = nullptr;
#endif

}  // namespace fixture
