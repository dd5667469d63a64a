// Preloaded into a run of the tool: makes the Nth allocation of the run fail
// (ALLOC_FAIL_AT=N) and every other one succeed, counting the calls of
// malloc, calloc and realloc. With ALLOC_REPORT set it writes the number of
// calls made, and the largest block asked for, to standard error when the
// program ends, so a test knows how far to sweep and how much a run took.
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

// glibc's own allocator, under the names it keeps for this purpose.
extern void* __libc_malloc(size_t bytes);
extern void* __libc_calloc(size_t count, size_t bytes);
extern void* __libc_realloc(void* block, size_t bytes);

static unsigned long calls;
static unsigned long fail_at;
static int configured;
static size_t largest;

static int this_one_fails(size_t bytes) {
    if (bytes > largest) largest = bytes;
    if (!configured) {
        // getenv and strtoul take no memory.
        const char* text = getenv("ALLOC_FAIL_AT");
        fail_at = text ? strtoul(text, NULL, 10) : 0;
        configured = 1;
    }
    if (++calls != fail_at) return 0;
    errno = ENOMEM;
    return 1;
}

void* malloc(size_t bytes) {
    return this_one_fails(bytes) ? NULL : __libc_malloc(bytes);
}

void* calloc(size_t count, size_t bytes) {
    return this_one_fails(count > 0 && bytes > SIZE_MAX / count ? SIZE_MAX : count * bytes)
               ? NULL
               : __libc_calloc(count, bytes);
}

void* realloc(void* block, size_t bytes) {
    return this_one_fails(bytes) ? NULL : __libc_realloc(block, bytes);
}

__attribute__((destructor)) static void report(void) {
    if (!getenv("ALLOC_REPORT")) return;
    char line[96];
    const int length =
        snprintf(line, sizeof line, "allocations: %lu\nlargest allocation: %zu\n", calls, largest);
    if (length > 0 && write(STDERR_FILENO, line, (size_t)length) < 0) return;
}
