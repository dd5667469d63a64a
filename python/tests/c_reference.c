/* The C library's stream of standard input, for the Python module's tests:
 * c_reference MODE DICTIONARY LEVEL < input > stream (MODE 0 binary, 1 coded). */
#include <stdio.h>
#include <stdlib.h>

#include "packed_stream.h"

/* Holds the whole input in memory, compresses it in one call and writes output only if that
   succeeds; exits 2 on a wrong argument count, 1 on later failures. */
int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: c_reference MODE DICTIONARY LEVEL < input > stream\n");
        return 2;
    }
    size_t size = 0, capacity = 1 << 16;
    unsigned char* in = malloc(capacity);
    for (size_t n; in != NULL && (n = fread(in + size, 1, capacity - size, stdin)) > 0;) {
        size += n;
        /* Growing as soon as it is full keeps fread's request above zero, since a zero request
           returns 0 and would end the loop early: 65536 bytes read makes room for 131072. */
        if (size == capacity) in = realloc(in, capacity *= 2);
    }
    const size_t bound = packed_compress_bound(size, atoi(argv[1]));
    /* malloc(0) may return NULL, which the next check would take for exhausted memory. */
    unsigned char* out = malloc(bound == 0 ? 1 : bound);
    if (in == NULL || out == NULL || ferror(stdin)) return 1;
    size_t out_bytes = 0;
    const int status =
        packed_compress_buffer(in, size, out, bound, &out_bytes, atoi(argv[1]), atoi(argv[2]), atoi(argv[3]));
    if (status != PACKED_OK) {
        fprintf(stderr, "c_reference: %s\n", packed_status_text(status));
        return 1;
    }
    /* Flushing here lets a failed write of buffered bytes still change the exit status. */
    if (fwrite(out, 1, out_bytes, stdout) != out_bytes || fflush(stdout) != 0) return 1;
    free(in);
    free(out);
    return 0;
}
