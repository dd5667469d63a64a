/* A C99 consumer of the installed library: packs a buffer and unpacks it
 * with the buffer functions, then checks every byte. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <packed_stream.h>

/* Fills a buffer with a mix of repeating and scattered bytes, sends it through the packer and the
   unpacker, and exits with 0 only when sizes and bytes agree. */
int main(void) {
    enum { N = 50000 };
    static uint8_t input[N], back[N];
    /* One block of 40 bytes in three counts 0 to 12 over and over; the others look scattered: i =
       40 gives 316760 >> 5 = 9898, stored as 170. */
    for (size_t i = 0; i < N; ++i) input[i] = (uint8_t)((i / 40) % 3 == 0 ? i % 13 : (i * 7919u) >> 5);

    const size_t capacity = packed_compress_bound(N, PACKED_LITERALS_BINARY);
    uint8_t* stream = malloc(capacity);
    size_t stream_bytes = 0, back_bytes = 0, used = 0;
    if (stream == NULL) return 1;
    int status = packed_compress_buffer(input, N, stream, capacity, &stream_bytes, PACKED_LITERALS_BINARY,
                                        PACKED_DEFAULT_DICTIONARY_SIZE, PACKED_DEFAULT_LEVEL);
    if (status == PACKED_OK)
        status = packed_decompress_buffer(stream, stream_bytes, back, N, &back_bytes, &used);
    free(stream);
    if (status != PACKED_OK) {
        fprintf(stderr, "round trip failed: %s\n", packed_status_text(status));
        return 1;
    }
    /* The decoder must also have used the whole stream, not just produced N bytes. */
    if (back_bytes != N || used != stream_bytes || memcmp(back, input, N) != 0) {
        fprintf(stderr, "round trip gave other bytes\n");
        return 1;
    }
    printf("C: %d bytes -> %zu -> %zu, library %s\n", N, stream_bytes, back_bytes, packed_version());
    return 0;
}
