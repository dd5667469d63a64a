// The stadium name the page's downloads carry, by the kit's rule.
#include <emscripten.h>

#include <string>

#include "kit/portable_name.h"
#include "web/module/outputs.h"

extern "C" {

// Null when name can name a stadium, else what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* studio_check_name(const char* name) {
    const std::string problem = kit::portable_name_problem(name);
    return fault_text(problem.empty() ? "" : "The name " + problem + ".");
}

}  // extern "C"
