/* The packed_stream module's native part: the library's C functions under
 * CPython's limited API (3.9 on), so one build serves every later Python 3.
 *
 * The 3.9 limited API has no buffer protocol of its own, so inputs other
 * than bytes are first checked through a memoryview and copied once into a
 * bytes object; bytes are read in place. Either way the input is immutable
 * while the GIL is released. Memory the library works in comes from malloc,
 * which needs no GIL. */
#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x03090000
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "packed_stream.h"

/* Inputs from this size on are worked on with the GIL released; below it
 * releasing and taking it back costs more than the call. */
#define GIL_RELEASE_BYTES 2048

/* Output grows in steps of this much room at least. */
#define OUTPUT_STEP (64 * 1024)

/* Packs and unpacks packed streams for Python, either in one call or through two objects that take
   their input in pieces. Input becomes an immutable bytes object, the library decodes or encodes
   it into malloc memory, and the outcome is a new bytes object or one of the exceptions held here.
   Both objects and decompress() go through run_push, which grows the output and can run without
   the GIL. The objects keep their library state between calls, and a lock for each object puts its
   calls in turn. Module initialisation fills these pointers, which the error paths then rely on. */
static PyObject* error_type;        /* packed_stream.error */
static PyObject* damaged_type;      /* DamagedStreamError */
static PyObject* truncated_type;    /* TruncatedStreamError */
static PyObject* trailing_type;     /* TrailingDataError */
static PyObject* compressor_type;   /* Compressor */
static PyObject* decompressor_type; /* Decompressor */

/* ---- errors ---- */

/* Raises `type` with the message, and with .status and .text set. */
static void raise_with(PyObject* type, const char* message, PyObject* status, const char* text) {
    /* The instance is built first and given its attributes before it is raised, so no handler sees
       an exception without them. When a step here fails, the exception that step set is the one
       the caller gets instead. */
    PyObject* e = PyObject_CallFunction(type, "s", message);
    if (e == NULL) return;
    /* None is counted up so that `t` is an owned reference on both branches and the single release
       below suits both. */
    PyObject* t = text != NULL ? PyUnicode_FromString(text) : (Py_INCREF(Py_None), Py_None);
    if (t == NULL || PyObject_SetAttrString(e, "status", status) < 0 ||
        PyObject_SetAttrString(e, "text", t) < 0) {
        Py_XDECREF(t);
        Py_DECREF(e);
        return;
    }
    Py_DECREF(t);
    /* The error indicator takes references of its own, so the local one to the exception is still
       dropped afterwards. */
    PyErr_SetObject(type, e);
    Py_DECREF(e);
}

/* A failure status as the matching exception. Invalid parameters are caught
 * before the library is called, so they and the output statuses would be
 * faults of this module: they come out as the base class. */
static void raise_status(int status) {
    /* Lack of memory becomes Python's own MemoryError, which is not a packed_stream.error: code
       that catches only the latter lets it through. */
    if (status == PACKED_OUT_OF_MEMORY) {
        PyErr_NoMemory();
        return;
    }
    PyObject* type = error_type;
    if (status == PACKED_BAD_HEADER || status == PACKED_DISTANCE_TOO_FAR) type = damaged_type;
    if (status == PACKED_INPUT_ENDED) type = truncated_type;
    /* raise_with only borrows this number, and setting the attribute takes its own reference, so
       it is released here whether or not the raise worked out. */
    PyObject* number = PyLong_FromLong(status);
    if (number == NULL) return;
    raise_with(type, packed_status_text(status), number, packed_status_text(status));
    Py_DECREF(number);
}

/* The library has no failure to report here, since the stream itself was complete; .status is
   therefore None. The text fits the buffer: 57 fixed characters, at most 20 digits for a 64-bit
   count and the final zero make 78 of 96 bytes. */
static void raise_trailing(size_t trailing) {
    char message[96];
    snprintf(message, sizeof message, "%zu bytes after the stream's end (a Decompressor keeps them)",
             trailing);
    raise_with(trailing_type, message, Py_None, "bytes after the stream's end");
}

/* ---- inputs ---- */

/* Any object with the buffer protocol as a bytes object (a new reference),
 * or NULL with TypeError. */
static PyObject* as_bytes(PyObject* data) {
    /* The caller must keep the returned reference until the library is done, because the pointer
       it passes on leads into this object. Counting it up here lets callers release the result the
       same way whether it was copied or not. */
    if (PyBytes_Check(data)) {
        Py_INCREF(data);
        return data;
    }
    PyObject* view = PyMemoryView_FromObject(data); /* refuses what has no buffer */
    if (view == NULL) return NULL;
    /* PyBytes_FromObject alone would also accept an iterable of integers such as [1, 2, 3]; going
       through the view first limits input to objects with a buffer. */
    PyObject* b = PyBytes_FromObject(view);
    Py_DECREF(view);
    return b;
}

/* literals NULL (not given) is "binary". */
static int parse_literals(PyObject* literals, int* mode) {
    if (literals == NULL) {
        *mode = PACKED_LITERALS_BINARY;
        return 0;
    }
    /* The comparison below is only defined for str objects. Anything else, an explicit None
       included, falls through to the ValueError at the end. */
    if (PyUnicode_Check(literals)) {
        if (PyUnicode_CompareWithASCIIString(literals, "binary") == 0) {
            *mode = PACKED_LITERALS_BINARY;
            return 0;
        }
        if (PyUnicode_CompareWithASCIIString(literals, "coded") == 0) {
            *mode = PACKED_LITERALS_CODED;
            return 0;
        }
    }
    PyErr_SetString(PyExc_ValueError, "literals must be \"binary\" or \"coded\"");
    return -1;
}

/* The encoder's settings, checked here so that bad values are ValueError. */
static int check_settings(PyObject* literals, int dictionary_size, int level, int* mode) {
    /* The literals are checked first, so with several bad settings that is the one reported. *mode
       may already be set when a later check fails; callers use it only after a return of 0. */
    if (parse_literals(literals, mode) < 0) return -1;
    if (dictionary_size != 1024 && dictionary_size != 2048 && dictionary_size != 4096) {
        PyErr_SetString(PyExc_ValueError, "dictionary_size must be 1024, 2048 or 4096");
        return -1;
    }
    if (level < PACKED_MIN_LEVEL || level > PACKED_MAX_LEVEL) {
        PyErr_Format(PyExc_ValueError, "level must be from %d to %d", PACKED_MIN_LEVEL, PACKED_MAX_LEVEL);
        return -1;
    }
    return 0;
}

/* ---- growing output, usable without the GIL ---- */

struct output {
    /* Starts as {NULL, 0, 0} and owns a malloc block. size never exceeds capacity, so capacity -
       size is the free room and cannot wrap round. */
    uint8_t* data;
    size_t size;
    size_t capacity;
};

/* Room for at least `more` bytes past size; 0 when memory ran out. */
static int output_reserve(struct output* o, size_t more) {
    /* A request that already fits leaves the block where it is; otherwise the data may move, so
       pointers into it must be taken again after each call. */
    if (o->capacity - o->size >= more) return 1;
    size_t capacity = o->capacity < OUTPUT_STEP ? OUTPUT_STEP : o->capacity;
    /* Doubling keeps the number of copies small. With size and capacity both 65536 and 34464 more
       wanted, one doubling to 131072 is enough. The check before it keeps capacity within what a
       bytes object can hold and the multiplication from overflowing. */
    while (capacity - o->size < more) {
        if (capacity > PY_SSIZE_T_MAX / 2) return 0;
        capacity *= 2;
    }
    /* Assigned to a local first: when realloc fails the old block is still allocated, and o->data
       must go on pointing to it so that the caller can free it. */
    uint8_t* data = realloc(o->data, capacity);
    if (data == NULL) return 0;
    o->data = data;
    o->capacity = capacity;
    return 1;
}

/* The output as bytes, the buffer freed either way. */
static PyObject* output_take(struct output* o) {
    /* An output that never grew has no buffer, and a NULL pointer would mean "leave uninitialised"
       to this call, so an empty string is passed instead. The result is NULL with an exception set
       when the object cannot be made. */
    PyObject* b = PyBytes_FromStringAndSize(o->size != 0 ? (const char*)o->data : "", (Py_ssize_t)o->size);
    free(o->data);
    /* Cleared so that a caller may free o.data again without harm, as decompressor_decompress does
       on its common way out. */
    o->data = NULL;
    o->size = o->capacity = 0;
    return b;
}

/* ---- module functions ---- */

PyDoc_STRVAR(compress_doc,
             "compress(data, level=9, literals=\"binary\", dictionary_size=4096) -> bytes\n"
             "\n"
             "Packs data (any object with the buffer protocol) into one stream.\n"
             "literals is \"binary\" (pictures, other binary data) or \"coded\" (text);\n"
             "dictionary_size 1024, 2048 or 4096; level 1 (fastest) to 10 (smallest).\n"
             "The level changes only the stream's size, never what it decodes to.");

static PyObject* compress(PyObject* module, PyObject* args, PyObject* kwargs) {
    (void)module;
    /* The names must stand in the same order as the format and the variables below: positional
       arguments are data, level, literals, dictionary_size. */
    static char* keywords[] = {"data", "level", "literals", "dictionary_size", NULL};
    PyObject* data;
    int level = PACKED_DEFAULT_LEVEL, dictionary_size = PACKED_DEFAULT_DICTIONARY_SIZE, mode = 0;
    PyObject* literals = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|iOi:compress", keywords, &data, &level, &literals,
                                     &dictionary_size))
        return NULL;
    if (check_settings(literals, dictionary_size, level, &mode) < 0) return NULL;
    PyObject* input = as_bytes(data);
    if (input == NULL) return NULL;
    const uint8_t* in = (const uint8_t*)PyBytes_AsString(input);
    const size_t in_bytes = (size_t)PyBytes_Size(input);
    const size_t bound = packed_compress_bound(in_bytes, mode);
    /* The output is allocated once at the library's bound for this input. A bound that no bytes
       object could hold is treated like a failed malloc and ends in MemoryError. */
    uint8_t* out = bound <= (size_t)PY_SSIZE_T_MAX ? malloc(bound) : NULL;
    if (out == NULL) {
        Py_DECREF(input);
        return PyErr_NoMemory();
    }
    size_t out_bytes = 0;
    /* NULL also records that the GIL was kept, so the restore below runs only after a real
       release. Between the two, no Python call may be made; the library sees only the input, which
       the held reference keeps alive, and malloc memory. */
    PyThreadState* released = in_bytes >= GIL_RELEASE_BYTES ? PyEval_SaveThread() : NULL;
    const int status =
        packed_compress_buffer(in, in_bytes, out, bound, &out_bytes, mode, dictionary_size, level);
    if (released != NULL) PyEval_RestoreThread(released);
    Py_DECREF(input);
    PyObject* result = NULL;
    if (status == PACKED_OK)
        result = PyBytes_FromStringAndSize((const char*)out, (Py_ssize_t)out_bytes);
    else
        raise_status(status);
    free(out);
    return result;
}

/* The decoded size of the one stream data holds, with the errors of
 * decompress(); -1 with an exception set on failure. */
static int stream_size(const uint8_t* in, size_t in_bytes, size_t* out_bytes) {
    /* Receives how much of the input the stream took up. With 100 bytes given and 90 used, the
       remaining 10 are reported as trailing data, and only an exact match counts as success. */
    size_t used = 0;
    PyThreadState* released = in_bytes >= GIL_RELEASE_BYTES ? PyEval_SaveThread() : NULL;
    const int status = packed_decompressed_size(in, in_bytes, out_bytes, &used);
    if (released != NULL) PyEval_RestoreThread(released);
    if (status != PACKED_OK) {
        raise_status(status);
        return -1;
    }
    if (used != in_bytes) {
        raise_trailing(in_bytes - used);
        return -1;
    }
    return 0;
}

PyDoc_STRVAR(decompress_doc,
             "decompress(data) -> bytes\n"
             "\n"
             "Unpacks the one stream data holds. A damaged stream raises\n"
             "DamagedStreamError, a stream cut short TruncatedStreamError, and bytes\n"
             "after the stream's end TrailingDataError (a Decompressor keeps them\n"
             "in unused_data); all three are packed_stream.error.");

/* The shape shared by packed_encoder_run and packed_decoder_run, which lets one loop drive both:
   state, input with its size and the count used, output with its room and the count written, then
   the finish flag. */
typedef int (*run_fn)(void*, const uint8_t*, size_t, size_t*, uint8_t*, size_t, size_t*, int);
/* Declared ahead because decompress() needs it before the streaming section that defines it. */
static int run_push_released(run_fn run, void* work, const uint8_t* in, size_t in_bytes, size_t* in_used,
                             struct output* o, size_t limit, int finish);

/* decompress() decodes through the push decoder in slices of this size,
 * each into the same buffer and kept as bytes, and joins them once: the
 * decoder writes into memory that stays in the cache, which measured
 * faster than one pass into a large fresh buffer, or two passes with the
 * size measured first. */
#define SLICE_BYTES (256 * 1024)

static PyObject* join_slices(PyObject* slices) {
    /* A result of one slice is handed back as it is, without a second copy. The list only lends
       its item, hence the extra reference. The list is never empty here, since decompress()
       appends a slice before it can see the stream end. */
    if (PyList_Size(slices) == 1) {
        PyObject* only = PyList_GetItem(slices, 0);
        Py_INCREF(only);
        return only;
    }
    PyObject* empty = PyBytes_FromStringAndSize("", 0);
    if (empty == NULL) return NULL;
    PyObject* joined = PyObject_CallMethod(empty, "join", "O", slices);
    Py_DECREF(empty);
    return joined;
}

static PyObject* decompress(PyObject* module, PyObject* data) {
    (void)module;
    PyObject* input = as_bytes(data);
    if (input == NULL) return NULL;
    const uint8_t* in = (const uint8_t*)PyBytes_AsString(input);
    const size_t in_bytes = (size_t)PyBytes_Size(input);
    /* Neither allocation is checked on the spot: a missing work area becomes an out-of-memory
       status, a missing list skips the loop with its exception already set, and the clean-up at
       the end copes with both. */
    void* work = malloc(packed_decoder_work_bytes());
    PyObject* slices = PyList_New(0);
    PyObject* result = NULL;
    struct output o = {NULL, 0, 0};
    size_t taken = 0;
    int status = work != NULL ? packed_decoder_start(work) : PACKED_OUT_OF_MEMORY;
    while (slices != NULL && status == PACKED_OK) {
        /* Only the size is reset. The capacity stays, so after the first full slice the same
           buffer serves all later ones without growing. */
        o.size = 0;
        size_t used = 0;
        /* The finish flag is 1 because the whole input is present, so a stream that stops early is
           an error and not a request for more. `used` moves the start of the next round forward.
           Data that decodes to 600 KiB comes out as slices of 256, 256 and 88 KiB. */
        status = run_push_released(packed_decoder_run, work, in + taken, in_bytes - taken, &used, &o,
                                   SLICE_BYTES, 1);
        taken += used;
        PyObject* slice =
            PyBytes_FromStringAndSize(o.size != 0 ? (const char*)o.data : "", (Py_ssize_t)o.size);
        /* Appending takes its own reference, so the local one is dropped on both paths. Clearing
           the list marks that a Python exception is already set, which keeps the code below from
           raising another over it. */
        if (slice == NULL || PyList_Append(slices, slice) < 0) {
            Py_XDECREF(slice);
            Py_CLEAR(slices);
            break;
        }
        Py_DECREF(slice);
        /* A lack of room only means the slice is full: the status is turned back so that the loop
           goes on. OK means the end of the stream. Every other status ends the loop through its
           condition and is raised below. */
        if (status == PACKED_NEEDS_ROOM)
            status = PACKED_OK;
        else if (status == PACKED_OK)
            break;
    }
    if (slices != NULL) {
        /* A library failure is reported before trailing bytes, and in both cases the slices
           decoded so far are thrown away with the list. */
        if (status != PACKED_OK)
            raise_status(status);
        else if (taken != in_bytes)
            raise_trailing(in_bytes - taken);
        else
            result = join_slices(slices);
    }
    Py_XDECREF(slices);
    free(o.data);
    free(work);
    Py_DECREF(input);
    return result;
}

PyDoc_STRVAR(decompressed_size_doc,
             "decompressed_size(data) -> int\n"
             "\n"
             "The number of bytes decompress(data) returns, found without writing\n"
             "them; the same errors as decompress().");

static PyObject* decompressed_size(PyObject* module, PyObject* data) {
    (void)module;
    PyObject* input = as_bytes(data);
    if (input == NULL) return NULL;
    size_t size = 0;
    /* The sizes are plain numbers by the time the input is released, so nothing below reads from
       it. On failure stream_size has already set the exception. */
    const int failed =
        stream_size((const uint8_t*)PyBytes_AsString(input), (size_t)PyBytes_Size(input), &size);
    Py_DECREF(input);
    return failed ? NULL : PyLong_FromSize_t(size);
}

PyDoc_STRVAR(read_header_doc,
             "read_header(data) -> (literals, dictionary_size)\n"
             "\n"
             "The literal mode (\"binary\" or \"coded\") and dictionary size of the\n"
             "stream data starts with, from its two header bytes; nothing is\n"
             "decoded. Fewer than 2 bytes raise TruncatedStreamError, values the\n"
             "format does not define DamagedStreamError.");

static PyObject* read_header(PyObject* module, PyObject* data) {
    (void)module;
    PyObject* input = as_bytes(data);
    if (input == NULL) return NULL;
    int mode = 0, dictionary_size = 0;
    /* Only the front of the data is looked at, so trailing or missing stream bytes after the
       header make no difference here. */
    const int status = packed_read_header((const uint8_t*)PyBytes_AsString(input),
                                          (size_t)PyBytes_Size(input), &mode, &dictionary_size);
    Py_DECREF(input);
    if (status != PACKED_OK) {
        raise_status(status);
        return NULL;
    }
    return Py_BuildValue("(si)", mode == PACKED_LITERALS_CODED ? "coded" : "binary", dictionary_size);
}

/* ---- the streaming objects' common parts ---- */

/* One object used by two threads at once takes turns, as zlib's do. */
static void enter(PyThread_type_lock lock) {
    /* The first attempt does not block, which keeps the usual uncontended case cheap. When the
       lock is taken, the GIL must be given up before waiting: the holder may have released the GIL
       for its work and needs it back before it can unlock, so waiting with it held would deadlock. */
    if (!PyThread_acquire_lock(lock, 0)) {
        PyThreadState* released = PyEval_SaveThread();
        PyThread_acquire_lock(lock, 1);
        PyEval_RestoreThread(released);
    }
}

/* Runs a push call over in[0 .. in_bytes) into o until it asks for input,
 * is done or fails, or (limit) o has grown by `limit` bytes. Sets *in_used. */
static int run_push(run_fn run, void* work, const uint8_t* in, size_t in_bytes, size_t* in_used,
                    struct output* o, size_t limit, int finish) {
    /* May run without the GIL, so nothing in this loop may touch Python objects or set exceptions;
       running out of memory is reported as a status. Whatever was written before a failure stays
       in `o`, which the caller frees. */
    const size_t start = o->size;
    size_t taken = 0;
    int status;
    for (;;) {
        size_t room = OUTPUT_STEP;
        /* The room offered never goes past the limit. With a limit of 100000 the first round
           offers 65536 bytes and the second 34464. */
        if (room > limit - (o->size - start)) room = limit - (o->size - start);
        /* A limit of 0 still reserves one byte, so that the library gets a real pointer even
           though it is told the room is 0. */
        if (!output_reserve(o, room == 0 ? 1 : room)) {
            status = PACKED_OUT_OF_MEMORY;
            break;
        }
        size_t used = 0, written = 0;
        status = run(work, in + taken, in_bytes - taken, &used, o->data + o->size, room, &written, finish);
        taken += used;
        o->size += written;
        /* The limit is tested after the call, so the library runs at least once. With a limit of 0
           it gets exactly one call, in which it can take input or report the stream's end without
           writing anything. */
        if (status != PACKED_NEEDS_ROOM || o->size - start == limit) break;
    }
    *in_used = taken;
    return status;
}

static int run_push_released(run_fn run, void* work, const uint8_t* in, size_t in_bytes, size_t* in_used,
                             struct output* o, size_t limit, int finish) {
    /* The size of the input alone decides. A call with little input left keeps the GIL even when
       it produces much output. */
    PyThreadState* released = in_bytes >= GIL_RELEASE_BYTES ? PyEval_SaveThread() : NULL;
    const int status = run_push(run, work, in, in_bytes, in_used, o, limit, finish);
    if (released != NULL) PyEval_RestoreThread(released);
    return status;
}

/* ---- Compressor ---- */

typedef struct {
    /* New objects are zero-filled, so a NULL work or lock means __init__ has not succeeded in
       making it; the methods check this before they use either. */
    PyObject_HEAD void* work;
    PyThread_type_lock lock;
    /* Set by flush() and by any failure. From then on each call is refused until __init__ runs
       again. */
    int finished;
} compressor;

PyDoc_STRVAR(compressor_doc,
             "Compressor(level=9, literals=\"binary\", dictionary_size=4096)\n"
             "\n"
             "Packs data handed in pieces: compress(chunk) for each piece, then\n"
             "flush() once. The bytes returned, joined, equal compress() of the\n"
             "joined pieces with the same settings, whatever the pieces.");

static int compressor_init(PyObject* self_object, PyObject* args, PyObject* kwargs) {
    compressor* self = (compressor*)self_object;
    static char* keywords[] = {"level", "literals", "dictionary_size", NULL};
    int level = PACKED_DEFAULT_LEVEL, dictionary_size = PACKED_DEFAULT_DICTIONARY_SIZE, mode = 0;
    PyObject* literals = NULL;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|iOi:Compressor", keywords, &level, &literals,
                                     &dictionary_size))
        return -1;
    if (check_settings(literals, dictionary_size, level, &mode) < 0) return -1;
    /* A second __init__ reuses the memory and the lock and starts a new stream in them. When one
       of the two allocations fails, the other stays in the object and is freed by dealloc. */
    if (self->work == NULL) self->work = malloc(packed_encoder_work_bytes());
    if (self->lock == NULL) self->lock = PyThread_allocate_lock();
    if (self->work == NULL || self->lock == NULL) {
        PyErr_NoMemory();
        return -1;
    }
    const int status = packed_encoder_start(self->work, mode, dictionary_size, level);
    if (status != PACKED_OK) {
        raise_status(status);
        return -1;
    }
    self->finished = 0;
    return 0;
}

static void compressor_dealloc(PyObject* self_object) {
    compressor* self = (compressor*)self_object;
    /* Instances of a type made from a spec hold a reference to that type. It is noted before the
       object's memory goes and dropped last, since tp_free belongs to the type. */
    PyObject* type = (PyObject*)Py_TYPE(self_object);
    free(self->work);
    if (self->lock != NULL) PyThread_free_lock(self->lock);
    /* Under the limited API the type structure is opaque, so its free function has to be asked for
       by slot. */
    freefunc tp_free = (freefunc)PyType_GetSlot(Py_TYPE(self_object), Py_tp_free);
    tp_free(self_object);
    Py_DECREF(type);
}

/* finish 0: compress(chunk); 1: flush(). */
static PyObject* compressor_run(compressor* self, PyObject* data, int finish) {
    if (self->work == NULL || self->lock == NULL) {
        PyErr_SetString(PyExc_ValueError, "Compressor was not initialised");
        return NULL;
    }
    /* flush() passes NULL and runs with empty input. The conversion comes before the lock is
       taken, so a bad argument can return at once and leaves the stream as it was. */
    PyObject* input = data != NULL ? as_bytes(data) : PyBytes_FromStringAndSize("", 0);
    if (input == NULL) return NULL;
    const uint8_t* in = (const uint8_t*)PyBytes_AsString(input);
    const size_t in_bytes = (size_t)PyBytes_Size(input);
    enter(self->lock);
    PyObject* result = NULL;
    /* Tested only once the lock is held: another thread may have ended the stream while this one
       waited. From here to the release there is no early return, or the object would stay locked. */
    if (self->finished) {
        PyErr_SetString(PyExc_ValueError, "the stream has ended (flush() or a failure before)");
    } else {
        struct output o = {NULL, 0, 0};
        size_t used = 0;
        /* With SIZE_MAX as the limit the loop does not stop for lack of room, so all output that
           is ready comes back from one call. */
        const int status =
            run_push_released(packed_encoder_run, self->work, in, in_bytes, &used, &o, SIZE_MAX, finish);
        if (finish) self->finished = 1;
        /* A flush counts as done only when the library reports the end of the stream; a plain
           compress() only when it asks for more input after taking every byte given. */
        if ((finish && status == PACKED_OK) ||
            (!finish && status == PACKED_NEEDS_INPUT && used == in_bytes)) {
            result = output_take(&o);
        } else {
            free(o.data);
            self->finished = 1; /* the library keeps failing from here on */
            /* NEEDS_INPUT and OK are not failures in themselves, so when they turn up at the wrong
               moment they are replaced by a status that raises the base error class. */
            raise_status(status == PACKED_NEEDS_INPUT || status == PACKED_OK ? PACKED_INVALID_PARAMETERS
                                                                             : status);
        }
    }
    PyThread_release_lock(self->lock);
    Py_DECREF(input);
    return result;
}

PyDoc_STRVAR(compressor_compress_doc,
             "compress(data) -> bytes\n"
             "\n"
             "Takes the next piece of input (any object with the buffer protocol);\n"
             "returns what of the stream is ready, which may be nothing.");

static PyObject* compressor_compress(PyObject* self, PyObject* data) {
    return compressor_run((compressor*)self, data, 0);
}

PyDoc_STRVAR(compressor_flush_doc,
             "flush() -> bytes\n"
             "\n"
             "Ends the stream and returns the rest of it; the object takes no more\n"
             "input after this.");

static PyObject* compressor_flush(PyObject* self, PyObject* unused) {
    (void)unused;
    return compressor_run((compressor*)self, NULL, 1);
}

static PyMethodDef compressor_methods[] = {
    {"compress", compressor_compress, METH_O, compressor_compress_doc},
    {"flush", compressor_flush, METH_NOARGS, compressor_flush_doc},
    {NULL, NULL, 0, NULL},
};

static PyType_Slot compressor_slots[] = {
    {Py_tp_doc, (void*)compressor_doc},    {Py_tp_init, (void*)compressor_init},
    {Py_tp_new, (void*)PyType_GenericNew}, {Py_tp_dealloc, (void*)compressor_dealloc},
    {Py_tp_methods, compressor_methods},   {0, NULL},
};

/* The default flags leave out the one for base types, so Python code cannot subclass Compressor. */
static PyType_Spec compressor_spec = {"packed_stream.Compressor", sizeof(compressor), 0, Py_TPFLAGS_DEFAULT,
                                      compressor_slots};

/* ---- Decompressor ---- */

typedef struct {
    /* As in the compressor, NULL here or in lock means __init__ has not run successfully. */
    PyObject_HEAD void* work;
    PyThread_type_lock lock;
    uint8_t* pending; /* input given but not yet taken by the decoder */
    size_t pending_bytes;
    /* An owned reference: empty bytes after __init__, replaced once when the stream ends. */
    PyObject* unused_data;
    int eof;
    int needs_input;
    int failure; /* the library's status once it has failed, else 0 */
} decompressor;

PyDoc_STRVAR(decompressor_doc,
             "Decompressor()\n"
             "\n"
             "Unpacks one stream handed in pieces, as lzma.LZMADecompressor does:\n"
             "decompress(chunk, max_length=-1) returns what is ready; eof is true\n"
             "once the stream has ended, with the bytes after it in unused_data;\n"
             "needs_input is false while output is waiting that max_length held back.");

static int decompressor_init(PyObject* self_object, PyObject* args, PyObject* kwargs) {
    decompressor* self = (decompressor*)self_object;
    static char* keywords[] = {NULL};
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, ":Decompressor", keywords)) return -1;
    if (self->work == NULL) self->work = malloc(packed_decoder_work_bytes());
    if (self->lock == NULL) self->lock = PyThread_allocate_lock();
    if (self->work == NULL || self->lock == NULL) {
        PyErr_NoMemory();
        return -1;
    }
    /* Running __init__ again drops the input left from the earlier stream but keeps the work area
       and the lock. */
    free(self->pending);
    self->pending = NULL;
    self->pending_bytes = 0;
    /* Made before the old value is released, so a failure leaves unused_data pointing to a valid
       object. */
    PyObject* empty = PyBytes_FromStringAndSize("", 0);
    if (empty == NULL) return -1;
    Py_XDECREF(self->unused_data);
    self->unused_data = empty;
    self->eof = 0;
    self->needs_input = 1;
    self->failure = 0;
    packed_decoder_start(self->work);
    return 0;
}

static void decompressor_dealloc(PyObject* self_object) {
    decompressor* self = (decompressor*)self_object;
    PyObject* type = (PyObject*)Py_TYPE(self_object);
    free(self->work);
    free(self->pending);
    Py_XDECREF(self->unused_data);
    if (self->lock != NULL) PyThread_free_lock(self->lock);
    freefunc tp_free = (freefunc)PyType_GetSlot(Py_TYPE(self_object), Py_tp_free);
    tp_free(self_object);
    Py_DECREF(type);
}

/* Appends in[0 .. n) to the pending input; 0 when memory ran out. */
static int add_pending(decompressor* self, const uint8_t* in, size_t n) {
    /* Adding nothing must succeed, because callers pass b"" to fetch output that was held back.
       Going on with an empty buffer would ask realloc for 0 bytes, and its possible NULL would
       look like a lack of memory. */
    if (n == 0) return 1;
    /* The new pointer is stored only on success; on failure the old input is still owned and
       unchanged. */
    uint8_t* p = realloc(self->pending, self->pending_bytes + n);
    if (p == NULL) return 0;
    memcpy(p + self->pending_bytes, in, n);
    self->pending = p;
    self->pending_bytes += n;
    return 1;
}

static void drop_pending(decompressor* self, size_t used) {
    /* The rest moves to the front, so decoding always starts at pending[0]. With 15 bytes pending
       and 12 used, the last 3 move down; the regions can overlap, hence memmove. The block keeps
       its size. */
    memmove(self->pending, self->pending + used, self->pending_bytes - used);
    self->pending_bytes -= used;
}

PyDoc_STRVAR(decompressor_decompress_doc,
             "decompress(data, max_length=-1) -> bytes\n"
             "\n"
             "Takes the next piece of the stream (any object with the buffer\n"
             "protocol) and returns the bytes decoded so far, at most max_length\n"
             "when it is not negative; then call again, with b\"\" if need be, for\n"
             "the rest. After the stream's end its further bytes go to unused_data\n"
             "and another call raises EOFError. Damage raises DamagedStreamError; a\n"
             "stream cut short just needs more input.");

static PyObject* decompressor_decompress(PyObject* self_object, PyObject* args, PyObject* kwargs) {
    decompressor* self = (decompressor*)self_object;
    static char* keywords[] = {"data", "max_length", NULL};
    PyObject* data;
    Py_ssize_t max_length = -1;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|n:decompress", keywords, &data, &max_length))
        return NULL;
    if (self->work == NULL || self->lock == NULL) {
        PyErr_SetString(PyExc_ValueError, "Decompressor was not initialised");
        return NULL;
    }
    PyObject* input = as_bytes(data);
    if (input == NULL) return NULL;
    const uint8_t* in = (const uint8_t*)PyBytes_AsString(input);
    const size_t in_bytes = (size_t)PyBytes_Size(input);
    enter(self->lock);
    PyObject* result = NULL;
    /* State is checked under the lock and before the new input is stored, so a refused call adds
       nothing to pending. An earlier failure is raised again with the same status. */
    if (self->eof) {
        PyErr_SetString(PyExc_EOFError, "already at the end of the stream");
    } else if (self->failure != 0) {
        raise_status(self->failure);
    } else if (!add_pending(self, in, in_bytes)) {
        PyErr_NoMemory();
    } else {
        struct output o = {NULL, 0, 0};
        size_t used = 0;
        /* Any negative max_length means no limit. 0 is a real limit: the decoder may take input,
           but no bytes are returned. */
        const size_t limit = max_length < 0 ? SIZE_MAX : (size_t)max_length;
        /* The decoder reads from pending and not from the new piece, since bytes left by an
           earlier limited call come first. The lock keeps that buffer in place while the GIL is
           released. The finish flag is 0, so input that runs out is a request for more and not an
           error. */
        const int status = run_push_released(packed_decoder_run, self->work, self->pending,
                                             self->pending_bytes, &used, &o, limit, 0);
        drop_pending(self, used);
        if (status == PACKED_OK) {
            self->eof = 1;
            self->needs_input = 0;
            /* What the decoder did not take lies after the end of the stream and becomes
               unused_data. */
            PyObject* rest =
                PyBytes_FromStringAndSize((const char*)self->pending, (Py_ssize_t)self->pending_bytes);
            if (rest != NULL) {
                Py_XDECREF(self->unused_data);
                self->unused_data = rest;
                self->pending_bytes = 0;
                result = output_take(&o);
            }
        } else if (status == PACKED_NEEDS_INPUT || status == PACKED_NEEDS_ROOM) {
            /* When the limit stopped the output, more can be had without new input, so the flag
               turns false and the caller may pass b"". */
            self->needs_input = status == PACKED_NEEDS_INPUT;
            result = output_take(&o);
        } else {
            self->failure = status; /* the output decoded with it is lost */
            raise_status(status);
        }
        /* Frees the output that was not handed over; after output_take the pointer is NULL and
           this does nothing. */
        free(o.data);
    }
    PyThread_release_lock(self->lock);
    Py_DECREF(input);
    return result;
}

/* The getters do not take the lock, so they return at once even while another thread is inside
   decompress(). */
static PyObject* get_eof(PyObject* self, void* closure) {
    (void)closure;
    return PyBool_FromLong(((decompressor*)self)->eof);
}

static PyObject* get_needs_input(PyObject* self, void* closure) {
    (void)closure;
    return PyBool_FromLong(((decompressor*)self)->needs_input);
}

static PyObject* get_unused_data(PyObject* self, void* closure) {
    (void)closure;
    PyObject* u = ((decompressor*)self)->unused_data;
    /* Before __init__ there is no stored object, so empty bytes are made for the caller. Otherwise
       the stored one is shared, with a reference added for the caller to release. */
    if (u == NULL) return PyBytes_FromStringAndSize("", 0);
    Py_INCREF(u);
    return u;
}

/* The NULL after each getter is the missing setter, which makes these attributes read-only. */
static PyGetSetDef decompressor_getset[] = {
    {"eof", get_eof, NULL, "True once the end of the stream has been reached.", NULL},
    {"needs_input", get_needs_input, NULL,
     "False while decoded output is waiting that max_length held back: call decompress(b\"\") for it.", NULL},
    {"unused_data", get_unused_data, NULL, "The bytes after the end of the stream (once eof is true).", NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

/* The method takes a third argument for keywords, which PyCFunction does not have. The cast fits
   it into the table, and METH_KEYWORDS makes Python call it with all three, so the flag and the
   signature must change together. */
static PyMethodDef decompressor_methods[] = {
    {"decompress", (PyCFunction)(void (*)(void))decompressor_decompress, METH_VARARGS | METH_KEYWORDS,
     decompressor_decompress_doc},
    {NULL, NULL, 0, NULL},
};

static PyType_Slot decompressor_slots[] = {
    {Py_tp_doc, (void*)decompressor_doc},
    {Py_tp_init, (void*)decompressor_init},
    {Py_tp_new, (void*)PyType_GenericNew},
    {Py_tp_dealloc, (void*)decompressor_dealloc},
    {Py_tp_methods, decompressor_methods},
    {Py_tp_getset, decompressor_getset},
    {0, NULL},
};

static PyType_Spec decompressor_spec = {"packed_stream.Decompressor", sizeof(decompressor), 0,
                                        Py_TPFLAGS_DEFAULT, decompressor_slots};

/* ---- the module ---- */

static PyMethodDef module_methods[] = {
    {"compress", (PyCFunction)(void (*)(void))compress, METH_VARARGS | METH_KEYWORDS, compress_doc},
    {"decompress", decompress, METH_O, decompress_doc},
    {"decompressed_size", decompressed_size, METH_O, decompressed_size_doc},
    {"read_header", read_header, METH_O, read_header_doc},
    {NULL, NULL, 0, NULL},
};

/* The size of -1 tells Python that the module keeps its state in global variables, here the
   exception and type pointers, and so does not support sub-interpreters. */
static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "packed_stream._native",
    "The packed stream library's C functions; use the packed_stream package.",
    -1,
    module_methods,
    NULL,
    NULL,
    NULL,
    NULL};

static int add(PyObject* module, const char* name, PyObject* value) {
    /* PyModule_AddObject takes over the reference only when it succeeds, so on failure it is
       released here. A NULL value is accepted, which lets callers pass on the result of a creation
       call unchecked; its exception is already set. */
    if (value == NULL || PyModule_AddObject(module, name, value) < 0) {
        Py_XDECREF(value);
        return -1;
    }
    Py_INCREF(value); /* the module's reference was taken; keep ours */
    return 0;
}

PyMODINIT_FUNC PyInit__native(void) {
    PyObject* m = PyModule_Create(&module_def);
    if (m == NULL) return NULL;
    /* Has to exist before the three exceptions below, which name it as their base so that catching
       packed_stream.error covers them all. */
    error_type = PyErr_NewExceptionWithDoc(
        "packed_stream.error",
        "A stream that cannot be unpacked; .status is the library's status number (None for\n"
        "bytes after the stream's end) and .text its description.",
        NULL, NULL);
    if (add(m, "error", error_type) < 0) goto fail;
    damaged_type = PyErr_NewExceptionWithDoc("packed_stream.DamagedStreamError",
                                             "The stream is damaged: a bad header, or a copy reaching "
                                             "before the start of the data.",
                                             error_type, NULL);
    if (add(m, "DamagedStreamError", damaged_type) < 0) goto fail;
    truncated_type =
        PyErr_NewExceptionWithDoc("packed_stream.TruncatedStreamError",
                                  "The input ended before the stream's end marker.", error_type, NULL);
    if (add(m, "TruncatedStreamError", truncated_type) < 0) goto fail;
    trailing_type = PyErr_NewExceptionWithDoc("packed_stream.TrailingDataError",
                                              "Bytes follow the end of the stream.", error_type, NULL);
    if (add(m, "TrailingDataError", trailing_type) < 0) goto fail;
    /* The types are built at run time from their specs, as the limited API requires, and added
       like the exceptions. */
    compressor_type = PyType_FromSpec(&compressor_spec);
    if (add(m, "Compressor", compressor_type) < 0) goto fail;
    decompressor_type = PyType_FromSpec(&decompressor_spec);
    if (add(m, "Decompressor", decompressor_type) < 0) goto fail;

    /* Names the library's limits and the failure statuses that Python code can compare with an
       exception's .status. A new entry needs only a row here, as the loop takes its count from the
       array. */
    static const struct {
        const char* name;
        int value;
    } constants[] = {
        {"MIN_LEVEL", PACKED_MIN_LEVEL},
        {"MAX_LEVEL", PACKED_MAX_LEVEL},
        {"DEFAULT_LEVEL", PACKED_DEFAULT_LEVEL},
        {"DEFAULT_DICTIONARY_SIZE", PACKED_DEFAULT_DICTIONARY_SIZE},
        {"PIECE_BYTES", PACKED_PUSH_PIECE_BYTES},
        {"BAD_HEADER", PACKED_BAD_HEADER},
        {"DISTANCE_TOO_FAR", PACKED_DISTANCE_TOO_FAR},
        {"INPUT_ENDED", PACKED_INPUT_ENDED},
    };
    for (size_t i = 0; i < sizeof constants / sizeof constants[0]; ++i)
        if (PyModule_AddIntConstant(m, constants[i].name, constants[i].value) < 0) goto fail;
    if (PyModule_AddStringConstant(m, "library_version", packed_version()) < 0) goto fail;
    return m;
fail:
    /* Each jump here comes with a Python exception already set, and returning NULL passes it on to
       the import. */
    Py_DECREF(m);
    return NULL;
}
