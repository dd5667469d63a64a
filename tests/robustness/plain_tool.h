// The build of the tool without sanitizers and the libraries preloaded into
// its runs; nullptr where the build has none (a cross build, or no glibc
// allocator names to fail allocations through).
#pragma once

namespace fixture {

#ifdef PLAIN_STADIUM_PREP_PATH
inline const char* const PLAIN_TOOL = PLAIN_STADIUM_PREP_PATH;
#else
inline const char* const PLAIN_TOOL = nullptr;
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
