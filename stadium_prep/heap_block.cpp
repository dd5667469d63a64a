/*
 * Wraps malloc so that a failed allocation ends the run instead of returning null.
 */
#include "stadium_prep/heap_block.h"

#include <cstdio>
#include <cstdlib>

void report_out_of_memory() {
    // Keeps the message after anything already printed.
    std::fflush(stdout);
    std::fputs("\nNot enough memory to prepare the stadium.\n", stderr);
    std::exit(1);
}

void* take_block(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) report_out_of_memory();
    return block;
}

void release_block(void* block) {
    std::free(block);
}
