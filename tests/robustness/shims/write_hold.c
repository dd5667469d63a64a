// Preloaded into a run of the tool: holds it at the Nth of its file writes
// (HOLD_AT=N). Counted are write(2) on any descriptor past the standard
// three, fwrite on any stream but stdout and stderr, fsync and rename: the
// steps by which a file reaches the disk. At the chosen one, before the
// call, the tool stops itself (SIGSTOP), so that a test can send it a signal
// at a known point and let it go on (SIGCONT); with HOLD_EXIT=status it
// ends there at once with that status instead, as a crash would; with
// HOLD_FAIL set the call fails there (EIO) without doing anything, as a
// failing disk would, and the tool goes on. With HOLD_LOG=file every counted
// call is added to that file as a line: the call and the file it works on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

static unsigned long calls;

// The next definition of each function, from the C library. Assigned through
// a data pointer, as POSIX has dlsym return one.

// Adds "call path" (or "call from to") to the log, written past the C
// library so that the log's own writes are not counted.
static void log_step(const char* call, int fd, const char* from, const char* to) {
    const char* log = getenv("HOLD_LOG");
    if (!log) return;
    char path[4096] = "";
    if (fd >= 0) {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, path, sizeof path - 1);
        path[n > 0 ? n : 0] = '\0';
    }
    char line[8400];
    const int length = fd >= 0 ? snprintf(line, sizeof line, "%s %s\n", call, path)
                               : snprintf(line, sizeof line, "%s %s %s\n", call, from, to);
    const int out = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (out < 0) return;
    if (length > 0) syscall(SYS_write, out, line, (size_t)length);
    syscall(SYS_close, out);
}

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
    if (fd > STDERR_FILENO) {
        log_step("write", fd, NULL, NULL);
        if (step()) return -1;
    }
    return next(fd, bytes, count);
}

size_t fwrite(const void* bytes, size_t size, size_t count, FILE* stream) {
    static size_t (*next)(const void*, size_t, size_t, FILE*);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "fwrite");
    if (stream != stdout && stream != stderr) {
        log_step("fwrite", fileno(stream), NULL, NULL);
        if (step()) return 0;
    }
    return next(bytes, size, count, stream);
}

int fsync(int fd) {
    static int (*next)(int);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "fsync");
    log_step("fsync", fd, NULL, NULL);
    if (step()) return -1;
    return next(fd);
}

int rename(const char* from, const char* to) {
    static int (*next)(const char*, const char*);
    if (!next) *(void**)&next = dlsym(RTLD_NEXT, "rename");
    log_step("rename", -1, from, to);
    if (step()) return -1;
    return next(from, to);
}
