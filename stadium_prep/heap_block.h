// Heap blocks for the run's short-lived buffers.
#pragma once

#include <cstddef>

// Takes a block of the given size. The tool cannot do its work without its
// buffers, so when the heap is exhausted it says so and ends with status 1.
void* take_block(std::size_t bytes);

// Resizes a block taken with take_block, keeping its contents; ends the run
// like take_block when the heap is exhausted.
void* grow_block(void* block, std::size_t bytes);

void release_block(void* block);
