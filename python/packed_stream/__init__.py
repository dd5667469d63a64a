"""Packed streams: the compression format of the stadium files, through the
packed_stream library's C functions.

Modelled on the standard library's zlib and lzma modules:

    >>> import packed_stream
    >>> stream = packed_stream.compress(b"AIAIAIAIAIAIA", literals="binary", dictionary_size=1024)
    >>> packed_stream.decompress(stream)
    b'AIAIAIAIAIAIA'

compress() and decompress() take and give whole buffers; Compressor and
Decompressor work in pieces. Every input may be any object with the buffer
protocol (bytes, bytearray, memoryview, array, mmap). Failures to unpack
raise packed_stream.error, as one of DamagedStreamError,
TruncatedStreamError and TrailingDataError. The format has no checksum:
damage that still spells valid tokens decodes to wrong bytes without an
error.
"""

from ._native import (
    BAD_HEADER,
    DEFAULT_DICTIONARY_SIZE,
    DEFAULT_LEVEL,
    DISTANCE_TOO_FAR,
    INPUT_ENDED,
    MAX_LEVEL,
    MIN_LEVEL,
    PIECE_BYTES,
    Compressor,
    DamagedStreamError,
    Decompressor,
    TrailingDataError,
    TruncatedStreamError,
    compress,
    decompress,
    decompressed_size,
    error,
    library_version,
    read_header,
)

__version__ = library_version

__all__ = [
    "BAD_HEADER",
    "DEFAULT_DICTIONARY_SIZE",
    "DEFAULT_LEVEL",
    "DISTANCE_TOO_FAR",
    "INPUT_ENDED",
    "MAX_LEVEL",
    "MIN_LEVEL",
    "PIECE_BYTES",
    "Compressor",
    "DamagedStreamError",
    "Decompressor",
    "TrailingDataError",
    "TruncatedStreamError",
    "compress",
    "decompress",
    "decompressed_size",
    "error",
    "library_version",
    "read_header",
]
