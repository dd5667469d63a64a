/* The C interface as a C99 program sees it: the callback operations with a
 * context per callback, a refusing write callback, and the buffer functions. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "packed_stream.h"

/* Cursor over a byte array: next and left move together, so next + left stays at the end of the
   array. Once left is 0, read_memory reports zero bytes, which marks the end of the input. */
struct memory_reader {
    const uint8_t* next;
    size_t left;
};

static uint16_t read_memory(void* context, uint8_t* buffer, uint16_t* count) {
    struct memory_reader* r = context;
    /* On entry *count is the room in the buffer. The cast cannot lose bits, because it is taken
       only when left is below a uint16_t. With left = 300 and *count = 4096, n is 300; with left =
       20000, n is 4096. */
    uint16_t n = r->left < *count ? (uint16_t)r->left : *count;
    memcpy(buffer, r->next, n);
    r->next += n;
    r->left -= n;
    *count = n;
    return n;
}

struct memory_writer {
    uint8_t* bytes;
    size_t used;
    size_t capacity;
};

static int write_memory(void* context, const uint8_t* buffer, uint16_t count) {
    struct memory_writer* w = context;
    /* Subtracting instead of adding cannot wrap, since used never passes capacity. A refusal is
       all or nothing: no byte is copied and used stays as it was. */
    if (count > w->capacity - w->used) return 0;
    memcpy(w->bytes + w->used, buffer, count);
    w->used += count;
    return 1;
}

/* A failed check only adds to this count, so one run can report several failures; main turns it
   into the exit status. */
static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "c_interface_test: %s\n", what);
        ++failures;
    }
}

int main(void) {
    enum { N = 20000 };
    /* Static storage keeps these 80000 bytes off the stack. */
    static uint8_t input[N], packed[2 * N], back[N];
    size_t i;
    /* Each period of 251 bytes starts with 100 bytes that repeat 0 to 6, which gives copies to
       find; the other 151 take bits 13 to 20 of a product and look random, which gives literals.
       Those bits are the same for a 32-bit and a 64-bit size_t. */
    for (i = 0; i < N; ++i) input[i] = (uint8_t)(i % 251 < 100 ? i % 7 : (i * 2654435761u) >> 13);

    void* compress_work = malloc(packed_compress_work_bytes());
    void* decompress_work = malloc(packed_decompress_work_bytes());
    if (compress_work == NULL || decompress_work == NULL) return 1;

    struct memory_reader reader = {input, N};
    struct memory_writer writer = {packed, 0, sizeof packed};
    check(packed_compress(read_memory, &reader, write_memory, &writer, compress_work, PACKED_LITERALS_BINARY,
                          2048, PACKED_DEFAULT_LEVEL) == PACKED_OK,
          "packed_compress failed");
    /* Kept because packed is overwritten further down; the push encoder, started with the same
       mode, dictionary and level, must arrive at this size again. */
    const size_t packed_size = writer.used;
    check(packed_size <= packed_compress_bound(N, PACKED_LITERALS_BINARY), "the stream outgrew the bound");

    struct memory_reader stream = {packed, packed_size};
    struct memory_writer out = {back, 0, sizeof back};
    check(packed_decompress(read_memory, &stream, write_memory, &out, decompress_work) == PACKED_OK,
          "packed_decompress failed");
    check(out.used == N && memcmp(back, input, N) == 0, "packed_decompress gave other bytes");

    struct memory_reader again = {packed, packed_size};
    /* The capacity is 10000 of the 20000 bytes, so write_memory accepts writes until one would
       pass the half, and that refusal has to come back as the status. */
    struct memory_writer short_out = {back, 0, N / 2};
    check(packed_decompress(read_memory, &again, write_memory, &short_out, decompress_work) ==
              PACKED_OUTPUT_FAILED,
          "a refused write did not give PACKED_OUTPUT_FAILED");

    /* size is first the packed length, then the unpacked one: the decompress call below takes its
       old value as an argument before storing the new one through the pointer. used receives the
       stream's length, which the short-output call needs once size has changed. */
    size_t size = 0, used = 0;
    check(packed_compress_buffer(input, N, packed, sizeof packed, &size, PACKED_LITERALS_CODED, 4096, 3) ==
              PACKED_OK,
          "packed_compress_buffer failed");
    /* back still holds the right bytes from the callback decode, so without clearing it the memcmp
       would pass even if nothing were written. */
    memset(back, 0, sizeof back);
    check(packed_decompress_buffer(packed, size, back, sizeof back, &size, &used) == PACKED_OK,
          "packed_decompress_buffer failed");
    check(size == N && memcmp(back, input, N) == 0, "packed_decompress_buffer gave other bytes");
    check(packed_decompress_buffer(packed, used, back, N - 1, &size, NULL) == PACKED_OUTPUT_TOO_SMALL,
          "a short output did not give PACKED_OUTPUT_TOO_SMALL");

    /* The push calls from C: 100-byte pieces in, 64 bytes of room out. */
    void* encoder = malloc(packed_encoder_work_bytes());
    void* decoder = malloc(packed_decoder_work_bytes());
    if (encoder == NULL || decoder == NULL) return 1;
    size_t taken = 0, made = 0;
    int status = packed_encoder_start(encoder, PACKED_LITERALS_BINARY, 2048, PACKED_DEFAULT_LEVEL);
    check(status == PACKED_OK, "packed_encoder_start failed");
    /* PACKED_OK has two meanings here: from the start call it lets the loop begin, from a run call
       it means finished and leaves through the break. An error status ends the loop through the
       condition. */
    while (status == PACKED_OK || status == PACKED_NEEDS_INPUT || status == PACKED_NEEDS_ROOM) {
        /* Only in_used moves taken, so bytes the encoder left are offered again. If it takes 60 of
           100, the next piece starts 60 further on. */
        const size_t piece = N - taken < 100 ? N - taken : 100;
        size_t in_used = 0, written = 0;
        /* The last argument says that this piece reaches the end of the input, as with taken =
           19900 and piece = 100. It stays true for the empty pieces that follow while the
           remaining output is drained. */
        status = packed_encoder_run(encoder, input + taken, piece, &in_used, packed + made, 64, &written,
                                    taken + piece == N);
        taken += in_used;
        made += written;
        if (status == PACKED_OK) break;
    }
    /* Only the length is compared with the callback stream; the content is proved by the decode
       loop that follows. */
    check(status == PACKED_OK && taken == N && made == packed_size,
          "the push encoder's stream is not the size of packed_compress's");
    size_t stream_taken = 0, unpacked = 0;
    memset(back, 0, sizeof back);
    status = packed_decoder_start(decoder);
    while (status == PACKED_OK || status == PACKED_NEEDS_INPUT || status == PACKED_NEEDS_ROOM) {
        /* The end is measured against made, the length of the stream, not against the size of the
           packed array. */
        const size_t piece = made - stream_taken < 100 ? made - stream_taken : 100;
        size_t in_used = 0, written = 0;
        status = packed_decoder_run(decoder, packed + stream_taken, piece, &in_used, back + unpacked, 64,
                                    &written, stream_taken + piece == made);
        stream_taken += in_used;
        unpacked += written;
        if (status == PACKED_OK) break;
    }
    check(status == PACKED_OK && stream_taken == made && unpacked == N && memcmp(back, input, N) == 0,
          "the push decoder gave other bytes");
    size_t dry_size = 0;
    check(packed_decompressed_size(packed, made, &dry_size, NULL) == PACKED_OK && dry_size == N,
          "packed_decompressed_size gave another size");
    free(encoder);
    free(decoder);

    /* 2.1: the header read from C, and the status test a push loop uses. */
    {
        /* The third byte lies behind the two header bytes and must not affect the result. */
        static const uint8_t coded_2048[] = {0x01, 0x05, 0xff};
        static const uint8_t bad_code[] = {0x00, 0x07};
        int mode = -1, dictionary = -1;
        check(packed_read_header(coded_2048, sizeof coded_2048, &mode, &dictionary) == PACKED_OK &&
                  mode == PACKED_LITERALS_CODED && dictionary == 2048,
              "packed_read_header of 01 05");
        check(packed_read_header(packed, made, &mode, &dictionary) == PACKED_OK &&
                  mode == PACKED_LITERALS_BINARY && dictionary == 2048,
              "packed_read_header of the push encoder's stream");
        check(packed_read_header(bad_code, 2, &mode, &dictionary) == PACKED_BAD_HEADER,
              "packed_read_header of 00 07");
        /* A valid first byte alone must count as cut short, not as a bad header. */
        check(packed_read_header(coded_2048, 1, &mode, &dictionary) == PACKED_INPUT_ENDED,
              "packed_read_header of one byte");
        check(!packed_is_error(PACKED_OK) && !packed_is_error(PACKED_NEEDS_INPUT) &&
                  !packed_is_error(PACKED_NEEDS_ROOM),
              "packed_is_error of progress");
        /* The last two values check that codes just above and below the progress codes count as
           errors too. */
        check(packed_is_error(PACKED_BAD_HEADER) && packed_is_error(PACKED_INPUT_FAILED) &&
                  packed_is_error(PACKED_NEEDS_ROOM + 1) && packed_is_error(-1),
              "packed_is_error of failures");
        /* The macro speaks for the header this was compiled with, the call for the library it was
           linked to, so each is tested. */
        check(PACKED_STREAM_VERSION_NUMBER >= 20100 && packed_version_number() >= 20100,
              "a 2.1 header or library without 2.1's number");
        check(PACKED_PUSH_PIECE_BYTES > 0, "PACKED_PUSH_PIECE_BYTES");
    }

    check(strcmp(packed_version(), PACKED_STREAM_VERSION) == 0, "packed_version differs from the header's");
    check(strcmp(packed_status_text(PACKED_OK), "ok") == 0, "packed_status_text(PACKED_OK)");

    free(compress_work);
    free(decompress_work);
    return failures == 0 ? 0 : 1;
}
