// Preloaded into a run of the tool: holds it at the Nth of its file writes
// (HOLD_AT=N). Counted are write(2) on any descriptor past the standard
// three, fwrite on any stream but stdout and stderr, fsync and rename: the
// steps by which a file reaches the disk. At the chosen one, before the
// call, the tool stops itself (SIGSTOP), so that a test can send it a signal
// at a known point and let it go on (SIGCONT); with HOLD_EXIT=status it
// ends there at once with that status instead, as a crash would; with
// HOLD_FAIL set the call fails there (EIO) without doing anything, as a
// failing disk would, and the tool goes on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static unsigned long calls;

// The next definition of each function, from the C library. Assigned through
// a data pointer, as POSIX has dlsym return one.

// Whether the call is to fail.
static int step(void) {
    const char* at = getenv("HOLD_AT");
    if (!at || ++calls != strtoul(at, NULL, 10)) return 0;
    const char* status = getenv("HOLD_EXIT");
    if (status) _exit(atoi(status));
    if (getenv("HOLD_FAIL")) {
        errno = EIO;
        return 1;
    }
    raise(SIGSTOP);
    return 0;
}

ssize_t write(int fd, const void* bytes, size_t count) {
    static ssize_t (*next)(int, const void*, size_t);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "write");
    if (fd > STDERR_FILENO && step()) return -1;
    return next(fd, bytes, count);
}

size_t fwrite(const void* bytes, size_t size, size_t count, FILE* stream) {
    static size_t (*next)(const void*, size_t, size_t, FILE*);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "fwrite");
    if (stream != stdout && stream != stderr && step()) return 0;
    return next(bytes, size, count, stream);
}

int fsync(int fd) {
    static int (*next)(int);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "fsync");
    if (step()) return -1;
    return next(fd);
}

int rename(const char* from, const char* to) {
    static int (*next)(const char*, const char*);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "rename");
    if (step()) return -1;
    return next(from, to);
}
