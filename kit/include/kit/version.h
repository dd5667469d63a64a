// The version of the suite (stadium-prep and this kit), from the project's
// version in CMake.
#pragma once

namespace kit {

inline constexpr const char* SUITE_VERSION = STADIUM_SUITE_VERSION;

}  // namespace kit
