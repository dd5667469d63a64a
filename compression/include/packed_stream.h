/* The packed stream library, C interface (C99 and C++).
 *
 * A packed stream is two header bytes (literal mode, dictionary size) and a
 * bit stream of literals and copies closed by an end marker.
 *
 * Every function is reentrant: the library has no global or static state
 * and its code tables are read-only constants. All working memory of a
 * callback operation is the caller's work area, so threads may run the
 * library at the same time as long as each uses a work area of its own.
 * The library keeps no pointer past the return of a call (the push
 * encoder and decoder keep theirs inside their own work area), frees
 * nothing it was given and, apart from packed_compress_buffer's work area,
 * allocates nothing.
 *
 * The format carries no integrity check: damage that still spells valid
 * tokens decodes to wrong bytes with PACKED_OK. Where that matters, store a
 * check beside the stream (for example the CRC-32 and the size of the
 * uncompressed bytes) and compare it after decoding; see docs/library.md.
 *
 * Every operation returns an enum packed_status value as an int. */
#ifndef PACKED_STREAM_H
#define PACKED_STREAM_H

#include <stddef.h>
#include <stdint.h>

#include "packed_stream_build.h"

/* On Windows the functions come from the DLL unless the program links the
 * static library, whose CMake target and packed_stream_static.pc define
 * PACKED_STREAM_STATIC. */
#if defined(_WIN32) && !defined(PACKED_STREAM_STATIC)
#if defined(PACKED_STREAM_BUILDING)
#define PACKED_API __declspec(dllexport)
#else
#define PACKED_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define PACKED_API __attribute__((visibility("default")))
#else
#define PACKED_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results. PACKED_BAD_HEADER and PACKED_DISTANCE_TOO_FAR mean damaged data;
 * PACKED_INPUT_ENDED means the input stopped before the end marker (a
 * truncated or damaged stream); PACKED_INPUT_FAILED that a read callback
 * reported a failure; the output statuses mean the data may be fine but the
 * output had no room or could not be written. PACKED_NEEDS_INPUT and
 * PACKED_NEEDS_ROOM are no results but progress: only the push encoder and
 * decoder return them, to ask for the next call. */
enum packed_status {
    PACKED_OK = 0,
    PACKED_INVALID_PARAMETERS, /* literal mode, dictionary size or level not supported, a null pointer, or
                                  a push work area its start call did not start */
    PACKED_BAD_HEADER,         /* damaged: header byte 0 or 1 holds a value the format does not define */
    PACKED_DISTANCE_TOO_FAR,   /* damaged: a copy reaches back before the first output byte */
    PACKED_INPUT_ENDED,        /* the input ended before the end marker (also: fewer than 2 bytes) */
    PACKED_OUTPUT_FAILED,      /* a write callback refused its bytes */
    PACKED_OUTPUT_TOO_SMALL,   /* the output buffer (or output cap) cannot hold the result */
    PACKED_OUT_OF_MEMORY,      /* packed_compress_buffer could not allocate its work area */
    PACKED_INPUT_FAILED,       /* a read callback returned PACKED_READ_FAILED */
    PACKED_NEEDS_INPUT,        /* push calls: all input taken, the stream goes on; call again with more */
    PACKED_NEEDS_ROOM          /* push calls: the output is full and more is to come; call again with room */
};

/* A short lower-case description of a status, for messages; never NULL
 * (an unknown value gives "unknown status"). The text is static. */
PACKED_API const char* packed_status_text(int status);

/* The library's version as "MAJOR.MINOR.PATCH". PACKED_STREAM_VERSION is
 * the version of this header; packed_version() that of the library linked
 * in. The same major version keeps source and binary compatibility. */
PACKED_API const char* packed_version(void);

/* The same as a number, MAJOR * 10000 + MINOR * 100 + PATCH (20100 for
 * 2.1.0), for comparisons: PACKED_STREAM_VERSION_NUMBER of this header, and
 * packed_version_number() of the library linked in. */
#define PACKED_STREAM_VERSION_NUMBER \
    (PACKED_STREAM_VERSION_MAJOR * 10000 + PACKED_STREAM_VERSION_MINOR * 100 + PACKED_STREAM_VERSION_PATCH)
PACKED_API unsigned packed_version_number(void);

/* Literal modes: binary (plain 8-bit literals) suits pictures, coded (a
 * fixed literal code) suits text. */
#define PACKED_LITERALS_BINARY 0
#define PACKED_LITERALS_CODED 1

/* Dictionary (window) sizes: the powers of two from
 * PACKED_MIN_DICTIONARY_SIZE to PACKED_MAX_DICTIONARY_SIZE, that is 1024,
 * 2048 or 4096 bytes. */
#define PACKED_MIN_DICTIONARY_SIZE 1024
#define PACKED_MAX_DICTIONARY_SIZE 4096
#define PACKED_DEFAULT_DICTIONARY_SIZE 4096

/* Encoder effort, PACKED_MIN_LEVEL (fastest) to PACKED_MAX_LEVEL (smallest
 * output). The level changes only the size of the stream, never what it
 * decodes to. PACKED_MAX_LEVEL writes the shortest stream the format allows
 * on every input measured, runs of one byte value up to a megabyte
 * included, but one kind: a pattern of a few hundred bytes repeated for
 * more than 4096 bytes, where it can be up to 2 bytes longer (a 488-byte
 * pattern repeated to 9,813 bytes, coded literals, 4096-byte dictionary). */
#define PACKED_MIN_LEVEL 1
#define PACKED_MAX_LEVEL 10
#define PACKED_DEFAULT_LEVEL 9

/* Work area sizes of the callback operations. The macros are the sizes of
 * this header's version; the functions return what the library linked in
 * needs, so a program that may run with a newer shared library allocates
 * with the functions. Any alignment is accepted. A work area needs no
 * initialisation and may be reused for any number of calls, one at a time. */
#define PACKED_COMPRESS_WORK_BYTES 107223
#define PACKED_DECOMPRESS_WORK_BYTES 12574
PACKED_API size_t packed_compress_work_bytes(void);
PACKED_API size_t packed_decompress_work_bytes(void);

/* Callbacks. A read callback copies up to *count bytes into buffer, stores
 * the number delivered into *count and returns it; 0 means the end of the
 * input. A read callback that fails (an I/O error) returns
 * PACKED_READ_FAILED: the operation then stops with PACKED_INPUT_FAILED.
 * The library never asks for PACKED_READ_FAILED or more bytes, so a 1.0
 * callback, which never returns more than it was asked for, keeps its
 * meaning. A write callback takes all count bytes in buffer and returns
 * nonzero, or returns 0 to refuse them: the operation then stops with
 * PACKED_OUTPUT_FAILED. The library calls them as often as it likes, with
 * chunk sizes of its own choosing, and only during the call they are given
 * to; context is passed back unchanged. buffer is valid only during the
 * callback. */
#define PACKED_READ_FAILED UINT16_MAX
typedef uint16_t (*packed_read_fn)(void* context, uint8_t* buffer, uint16_t* count);
typedef int (*packed_write_fn)(void* context, const uint8_t* buffer, uint16_t count);

/* Compresses everything the read callback delivers into one stream, handed
 * in order to the write callback before the call returns. work_area is at
 * least packed_compress_work_bytes() bytes. literal_mode is
 * PACKED_LITERALS_BINARY or PACKED_LITERALS_CODED, dictionary_size 1024,
 * 2048 or 4096, level PACKED_MIN_LEVEL to PACKED_MAX_LEVEL; anything else,
 * or a null callback or work area, gives PACKED_INVALID_PARAMETERS before
 * anything is read. A failed read gives PACKED_INPUT_FAILED at once: what the
 * write callback has had by then is no complete stream. */
PACKED_API int packed_compress(packed_read_fn read, void* read_context, packed_write_fn write,
                               void* write_context, void* work_area, int literal_mode, int dictionary_size,
                               int level);

/* Decompresses one stream read through the read callback; the bytes go in
 * order to the write callback. On damage or an early end of the input,
 * every token decoded in full before it has been written and the status
 * says what went wrong. The decoder reads its input ahead in blocks, so it
 * may take bytes from the read callback past the end marker: to split
 * streams that lie back to back use packed_decompress_buffer or the push
 * decoder (packed_decoder_run). A failed read ends the input: the whole
 * tokens before it are written and the result is PACKED_INPUT_FAILED (or
 * PACKED_OK when the end marker had already been read). work_area is at
 * least packed_decompress_work_bytes() bytes. */
PACKED_API int packed_decompress(packed_read_fn read, void* read_context, packed_write_fn write,
                                 void* write_context, void* work_area);

/* An upper bound on the size of the stream packed_compress or
 * packed_compress_buffer makes of input_bytes bytes in the given literal
 * mode, whatever the bytes, dictionary size and level: an output buffer
 * this large never gives PACKED_OUTPUT_TOO_SMALL. 0 for an unknown literal
 * mode; SIZE_MAX when the bound does not fit in a size_t. */
PACKED_API size_t packed_compress_bound(size_t input_bytes, int literal_mode);

/* Compresses in[0 .. in_bytes) into out[0 .. out_capacity). On PACKED_OK
 * *out_bytes is the size of the stream. When the stream does not fit, the
 * result is PACKED_OUTPUT_TOO_SMALL; out_capacity of
 * packed_compress_bound(in_bytes, literal_mode) always suffices. On any
 * failure *out_bytes is 0 and out holds nothing useful. Nothing is ever
 * written at or past out + out_capacity. Parameters as for
 * packed_compress; in may be NULL only when in_bytes is 0, out only when
 * out_capacity is 0. Takes its work area from malloc and frees it before
 * returning; when it cannot, the result is PACKED_OUT_OF_MEMORY. */
PACKED_API int packed_compress_buffer(const uint8_t* in, size_t in_bytes, uint8_t* out, size_t out_capacity,
                                      size_t* out_bytes, int literal_mode, int dictionary_size, int level);

/* Decompresses the stream at the start of in[0 .. in_bytes) straight into
 * out[0 .. out_capacity), which is also the history copies reach into: no
 * work area, no allocation, no copy. Decoding stops at the end marker;
 * bytes after it are not read. On PACKED_OK *out_bytes is the decoded size
 * and *in_used (unless in_used is NULL) the number of input bytes the
 * stream took, end marker and padding included, so that the next stream
 * of a sequence starts at in + *in_used. When the output does not fit the
 * result is PACKED_OUTPUT_TOO_SMALL; on that or any other failure
 * out[0 .. *out_bytes) holds the bytes of the whole tokens decoded before
 * it, and *in_used the input bytes those took. Nothing is ever written at
 * or past out + out_capacity, nor read at or past in + in_bytes. in may be
 * NULL only when in_bytes is 0, out only when out_capacity is 0; out_bytes
 * must not be NULL. in and out must not overlap. */
PACKED_API int packed_decompress_buffer(const uint8_t* in, size_t in_bytes, uint8_t* out, size_t out_capacity,
                                        size_t* out_bytes, size_t* in_used);

/* packed_compress_buffer in a work area of the caller's: the same stream,
 * the same statuses and the same contract, but no allocation (so never
 * PACKED_OUT_OF_MEMORY). work_area is at least packed_compress_work_bytes()
 * bytes, any alignment; a null work_area gives PACKED_INVALID_PARAMETERS. */
PACKED_API int packed_compress_buffer_work(const uint8_t* in, size_t in_bytes, uint8_t* out,
                                           size_t out_capacity, size_t* out_bytes, void* work_area,
                                           int literal_mode, int dictionary_size, int level);

/* A dry run of packed_decompress_buffer with unlimited room: reads the
 * stream at the start of in[0 .. in_bytes) and reports, with the status
 * packed_decompress_buffer would give, *out_bytes (the bytes it decodes to;
 * on failure those of the whole tokens before it) and *in_used (unless
 * NULL: the input the stream takes, end marker and padding included; on
 * failure that of those tokens). Writes nothing else, allocates nothing,
 * never returns PACKED_OUTPUT_TOO_SMALL. A damaged or truncated stream gives
 * the same status and counts as packed_decompress_buffer into a large
 * enough buffer. in may be NULL only when in_bytes is 0; out_bytes must not
 * be NULL. */
PACKED_API int packed_decompressed_size(const uint8_t* in, size_t in_bytes, size_t* out_bytes,
                                        size_t* in_used);

/* Push streaming. The caller hands in input and output room in pieces of
 * any size (down to one byte), as they come; the state lives in the
 * caller's work area (no allocation) from packed_*_start on, and must stay
 * at the same address, untouched, until the stream is done: the library
 * keeps pointers into it. A work area may then start a new stream. Work
 * areas are at least PACKED_ENCODER_WORK_BYTES / PACKED_DECODER_WORK_BYTES
 * bytes (packed_encoder_work_bytes() / packed_decoder_work_bytes() for the
 * library linked in), any alignment. The start calls leave a mark in the
 * work area that every run call checks: a work area never started (zeros,
 * junk), started for the other direction, or whose start failed gives
 * PACKED_INVALID_PARAMETERS, and is not otherwise read.
 *
 * Each run call takes what input it can from in[0 .. in_bytes) and writes
 * what it has into out[0 .. out_capacity). It always sets *in_used (input
 * bytes taken: pass the rest again) and *out_written (bytes written to
 * out), and returns
 *   PACKED_NEEDS_INPUT  all input taken, nothing left to write: call again
 *                       with more input (or with finish set);
 *   PACKED_NEEDS_ROOM   out is full and more output is waiting: call again
 *                       with room (and with the input not yet taken);
 *   PACKED_OK           the stream is complete and all of it written;
 *   any other status    a failure, the same again on every later call.
 * in may be NULL only when in_bytes is 0, out only when out_capacity is 0;
 * in_used and out_written must not be NULL. */
#define PACKED_ENCODER_WORK_BYTES 115855
#define PACKED_DECODER_WORK_BYTES 11607
PACKED_API size_t packed_encoder_work_bytes(void);
PACKED_API size_t packed_decoder_work_bytes(void);

/* Starts a stream to compress. Parameters as for packed_compress; anything
 * else, or a null work area, gives PACKED_INVALID_PARAMETERS (and the work
 * area holds no stream). Returns PACKED_OK otherwise. */
PACKED_API int packed_encoder_start(void* work_area, int literal_mode, int dictionary_size, int level);

/* Compresses. finish nonzero says that in[0 .. in_bytes) is the end of the
 * input; from then on each call must set finish too. Until finish, input is
 * buffered as the encoder needs it: a call may take all of its input and
 * write nothing. Whatever the pieces, the stream is byte for byte the one
 * packed_compress_buffer makes of the whole input with the same literal
 * mode, dictionary size and level. Once finish has been given and all input
 * taken, more input gives PACKED_INVALID_PARAMETERS. */
PACKED_API int packed_encoder_run(void* work_area, const uint8_t* in, size_t in_bytes, size_t* in_used,
                                  uint8_t* out, size_t out_capacity, size_t* out_written, int finish);

/* Starts a stream to decompress; PACKED_INVALID_PARAMETERS for a null work
 * area, PACKED_OK otherwise. */
PACKED_API int packed_decoder_start(void* work_area);

/* Decompresses. The decoder takes no byte past the stream's end: at
 * PACKED_OK the *in_used of all calls add up to the stream's size, end
 * marker and padding included (as packed_decompress_buffer's *in_used), so
 * the next stream of a container starts right after. finish nonzero says
 * that no input will follow in[0 .. in_bytes), and holds for every later
 * call: a stream whose end marker is not in it gives PACKED_INPUT_ENDED. Damage gives PACKED_BAD_HEADER or
 * PACKED_DISTANCE_TOO_FAR. Before any failure is returned, every token
 * decoded in full before it has been written (PACKED_NEEDS_ROOM until
 * then). */
PACKED_API int packed_decoder_run(void* work_area, const uint8_t* in, size_t in_bytes, size_t* in_used,
                                  uint8_t* out, size_t out_capacity, size_t* out_written, int finish);

/* Added in 2.1 (symbol version PACKED_2.1). */

/* Reads a stream's two header bytes without decoding it: on PACKED_OK
 * *literal_mode is PACKED_LITERALS_BINARY or PACKED_LITERALS_CODED and
 * *dictionary_size 1024, 2048 or 4096. Fewer than 2 bytes give
 * PACKED_INPUT_ENDED (whatever the first byte holds, as the decoders do), a
 * value the format does not define in either byte PACKED_BAD_HEADER. Either
 * output pointer may be NULL when that field is not wanted; on failure
 * neither is written. stream may be NULL only when bytes is 0. */
PACKED_API int packed_read_header(const uint8_t* stream, size_t bytes, int* literal_mode,
                                  int* dictionary_size);

/* Nonzero for every failure and for any value outside enum packed_status;
 * 0 for PACKED_OK and for the push calls' progress, PACKED_NEEDS_INPUT and
 * PACKED_NEEDS_ROOM. A push loop goes on while the result is no error and
 * not PACKED_OK. */
PACKED_API int packed_is_error(int status);

/* The piece size, in bytes of input and of output room, at which the push
 * calls (and read callbacks' deliveries) run as fast as one call over the
 * whole buffer. Smaller pieces pay per call: measured on the push decoder,
 * 1-byte pieces run some 15 times slower, 7-byte 4 times, 256-byte at 90%
 * (a read callback's 1-byte deliveries 2.5 times slower); larger pieces
 * gain nothing measurable. */
#define PACKED_PUSH_PIECE_BYTES 4096

#ifdef __cplusplus
}
#endif

#endif
