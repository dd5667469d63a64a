// Heap blocks for the run's buffers.
#pragma once

#include <cstddef>

// Takes a block of the given size. The tool cannot do its work without its
// buffers, so when the heap is exhausted it ends the run as
// report_out_of_memory does.
void* take_block(std::size_t bytes);

void release_block(void* block);

// Says on standard error that memory ran out and ends the run with status 1.
// Every block is taken before the view file is touched, so the game's files
// are then as they were.
[[noreturn]] void report_out_of_memory();
