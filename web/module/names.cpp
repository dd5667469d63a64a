// The stadium name the page's downloads carry, by the kit's rule.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "outputs.h"
#include "pictures/portable_name.h"

extern "C" {

// Null when the size bytes of name (UTF-8, a NUL among them) can name a
// stadium, else what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* studio_check_name(const char* name, uint32_t size) {
    const std::string problem = pictures::portable_name_problem(std::string_view(name, size));
    return fault_text(problem.empty() ? "" : "The name " + problem + ".");
}

}  // extern "C"
