#include "stadium_prep/heap_block.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void out_of_memory() {
    std::fflush(stdout);
    std::fputs("\nNot enough memory to prepare the stadium.\n", stderr);
    std::exit(1);
}

}  // namespace

void* take_block(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) out_of_memory();
    return block;
}

void* grow_block(void* block, std::size_t bytes) {
    void* bigger = std::realloc(block, bytes);
    if (!bigger) out_of_memory();
    return bigger;
}

void release_block(void* block) {
    std::free(block);
}
