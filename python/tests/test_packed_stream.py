"""The packed_stream module against the C library and the format: the same
streams at every level and literal mode, streaming in pieces, exact
unused_data, the three kinds of failure, buffer inputs and threads."""

import array
import collections
import os
import random
import subprocess
import threading

import pytest

import packed_stream

# The format document's worked example: binary literals, 1024-byte dictionary.
EXAMPLE_STREAM = bytes.fromhex("00048224258f807f")
EXAMPLE_TEXT = b"AIAIAIAIAIAIA"


def mixed_input(size=24000, seed=1):
    """Runs, repeats, text and noise: every kind of token."""
    rng = random.Random(seed)
    parts = []
    while sum(map(len, parts)) < size:
        kind = rng.randrange(4)
        if kind == 0:
            parts.append(bytes([rng.randrange(256)]) * rng.randrange(2, 600))
        elif kind == 1:
            parts.append(b"Creating Temporary Stadium File. Please Wait... "[: rng.randrange(5, 48)])
        elif kind == 2:
            parts.append(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 300))))
        else:
            joined = b"".join(parts)
            start = rng.randrange(max(1, len(joined)))
            parts.append(joined[start : start + rng.randrange(2, 520)])
    return b"".join(parts)[:size]


INPUT = mixed_input()


def c_stream(data, mode, dictionary_size, level):
    reference = os.environ.get("PACKED_STREAM_C_REFERENCE")
    if not reference:
        pytest.skip("PACKED_STREAM_C_REFERENCE is not set (the CMake build sets it)")
    # The sanitizer runtimes preloaded for the module are the program's own business.
    environment = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    return subprocess.run(
        [reference, str(mode), str(dictionary_size), str(level)],
        input=data,
        stdout=subprocess.PIPE,
        check=True,
        env=environment,
    ).stdout


@pytest.mark.parametrize("literals,mode", [("binary", 0), ("coded", 1)])
@pytest.mark.parametrize("level", range(1, 11))
def test_streams_are_the_c_librarys_at_every_level_and_literal_mode(literals, mode, level):
    for dictionary_size in (1024, 4096):
        stream = packed_stream.compress(INPUT, level=level, literals=literals, dictionary_size=dictionary_size)
        assert stream == c_stream(INPUT, mode, dictionary_size, level)
        assert packed_stream.decompress(stream) == INPUT


def test_the_worked_example_both_ways():
    assert packed_stream.decompress(EXAMPLE_STREAM) == EXAMPLE_TEXT
    assert packed_stream.compress(EXAMPLE_TEXT, dictionary_size=1024) == EXAMPLE_STREAM
    assert packed_stream.decompressed_size(EXAMPLE_STREAM) == 13
    # An empty input is the header and the end marker alone.
    assert packed_stream.compress(b"", literals="coded", dictionary_size=2048) == bytes.fromhex("010501ff")


def pieces(data, size):
    return [data[i : i + size] for i in range(0, len(data), size)] or [b""]


@pytest.mark.parametrize("piece", [1, 7, 4096])
def test_compressor_in_pieces_gives_compress_stream(piece):
    data = INPUT[:6000] if piece == 1 else INPUT
    for literals, level in (("binary", 9), ("coded", 3)):
        c = packed_stream.Compressor(level=level, literals=literals, dictionary_size=2048)
        stream = b"".join(c.compress(p) for p in pieces(data, piece)) + c.flush()
        assert stream == packed_stream.compress(data, level=level, literals=literals, dictionary_size=2048)


@pytest.mark.parametrize("piece", [1, 7, 4096])
def test_decompressor_in_pieces_gives_the_bytes_and_exact_unused_data(piece):
    trailing = b"\x00\xffnext stream"
    stream = packed_stream.compress(INPUT)
    d = packed_stream.Decompressor()
    out = []
    for p in pieces(stream + trailing, piece):
        if d.eof:
            with pytest.raises(EOFError):
                d.decompress(p)
            break
        out.append(d.decompress(p))
        assert d.needs_input != d.eof
    assert b"".join(out) == INPUT
    assert d.eof
    # What came after the end marker in the piece that held it; the rest
    # was refused with EOFError.
    end = len(stream)
    piece_end = min((end + piece - 1) // piece * piece, len(stream) + len(trailing))
    assert d.unused_data == (stream + trailing)[end:piece_end]


def test_unused_data_holds_every_trailing_byte_given_with_the_stream():
    trailing = b"\x01\x06 more"
    d = packed_stream.Decompressor()
    assert d.decompress(EXAMPLE_STREAM + trailing) == EXAMPLE_TEXT
    assert (d.eof, d.needs_input, d.unused_data) == (True, False, trailing)
    fresh = packed_stream.Decompressor()
    assert (fresh.eof, fresh.needs_input, fresh.unused_data) == (False, True, b"")


def test_max_length_holds_output_back_until_asked_for():
    stream = packed_stream.compress(INPUT)
    d = packed_stream.Decompressor()
    first = d.decompress(stream, max_length=1000)
    assert len(first) == 1000 and not d.needs_input and not d.eof
    assert d.decompress(b"", max_length=0) == b""
    out = [first]
    while not d.eof:
        chunk = d.decompress(b"", max_length=777)
        assert len(chunk) <= 777
        out.append(chunk)
    assert b"".join(out) == INPUT
    assert d.unused_data == b""


# stream, exception, status (None: trailing bytes)
FAILURES = [
    (b"", packed_stream.TruncatedStreamError, 4),
    (b"\x00", packed_stream.TruncatedStreamError, 4),
    (b"\x00\x04", packed_stream.TruncatedStreamError, 4),
    (EXAMPLE_STREAM[:-1], packed_stream.TruncatedStreamError, 4),
    (b"\x02\x04\x82\x24", packed_stream.DamagedStreamError, 2),
    (b"\x00\x07\x82\x24", packed_stream.DamagedStreamError, 2),
    (b"\x00\x04\x1f\x00", packed_stream.DamagedStreamError, 3),  # a first copy from distance 1
    (EXAMPLE_STREAM + b"\x00", packed_stream.TrailingDataError, None),
    (EXAMPLE_STREAM + EXAMPLE_STREAM, packed_stream.TrailingDataError, None),
]


@pytest.mark.parametrize("stream,exception,status", FAILURES)
def test_damaged_cut_and_trailing_streams_raise_their_own_errors(stream, exception, status):
    for call in (packed_stream.decompress, packed_stream.decompressed_size):
        with pytest.raises(exception) as raised:
            call(stream)
        assert isinstance(raised.value, packed_stream.error)
        assert raised.value.status == status
    kinds = (packed_stream.DamagedStreamError, packed_stream.TruncatedStreamError, packed_stream.TrailingDataError)
    assert sum(issubclass(exception, k) for k in kinds) == 1


def test_errors_carry_the_librarys_text():
    with pytest.raises(packed_stream.error) as bad:
        packed_stream.decompress(b"\x05\x05")
    assert (bad.value.status, bad.value.text) == (packed_stream.BAD_HEADER, "damaged stream: bad header")
    assert str(bad.value) == "damaged stream: bad header"
    with pytest.raises(packed_stream.error) as far:
        packed_stream.decompress(b"\x00\x04\x1f\x00")
    assert far.value.status == packed_stream.DISTANCE_TOO_FAR
    with pytest.raises(packed_stream.error) as cut:
        packed_stream.decompress(b"\x00\x04")
    assert (cut.value.status, cut.value.text) == (packed_stream.INPUT_ENDED, "input ended before the end marker")
    with pytest.raises(packed_stream.error) as trailing:
        packed_stream.decompress(EXAMPLE_STREAM + b"abc")
    assert trailing.value.status is None
    assert "3 bytes after the stream's end" in str(trailing.value)


def test_a_decompressor_raises_on_damage_and_again_after_it_but_waits_on_a_cut():
    d = packed_stream.Decompressor()
    assert d.decompress(b"\x00") == b""
    with pytest.raises(packed_stream.DamagedStreamError):
        d.decompress(b"\x09")
    with pytest.raises(packed_stream.DamagedStreamError):
        d.decompress(b"")
    cut = packed_stream.Decompressor()
    assert cut.decompress(EXAMPLE_STREAM[:-3]) == b"AI"  # the whole tokens before the cut
    assert (cut.eof, cut.needs_input) == (False, True)
    assert cut.decompress(EXAMPLE_STREAM[-3:]) == EXAMPLE_TEXT[2:]
    assert cut.eof


@pytest.mark.parametrize(
    "data,header",
    [
        (b"\x00\x04", ("binary", 1024)),
        (b"\x00\x05\xff", ("binary", 2048)),
        (b"\x01\x06", ("coded", 4096)),
        (EXAMPLE_STREAM, ("binary", 1024)),
    ],
)
def test_read_header_gives_the_fields(data, header):
    assert packed_stream.read_header(data) == header


@pytest.mark.parametrize(
    "data,exception",
    [
        (b"", packed_stream.TruncatedStreamError),
        (b"\x09", packed_stream.TruncatedStreamError),
        (b"\x00\x03", packed_stream.DamagedStreamError),
        (b"\x00\x07", packed_stream.DamagedStreamError),
        (b"\x02\x05", packed_stream.DamagedStreamError),
    ],
)
def test_read_header_refuses_short_and_undefined_headers(data, exception):
    with pytest.raises(exception):
        packed_stream.read_header(data)


def test_any_buffer_is_input_and_anything_else_is_not():
    stream = packed_stream.compress(INPUT)
    inputs = [
        bytearray(stream),
        memoryview(stream),
        array.array("B", stream),
        memoryview(b"xx" + stream + b"yy")[2:-2],
        memoryview(bytes(b for b in stream for _ in (0, 1)))[::2],  # not contiguous
    ]
    for data in inputs:
        assert packed_stream.decompress(data) == INPUT
        assert packed_stream.decompressed_size(data) == len(INPUT)
        assert packed_stream.read_header(data) == ("binary", 4096)
        d = packed_stream.Decompressor()
        assert d.decompress(data) == INPUT
    assert packed_stream.compress(bytearray(INPUT)) == stream
    assert packed_stream.compress(memoryview(INPUT)) == stream
    c = packed_stream.Compressor()
    assert c.compress(array.array("B", INPUT)) + c.flush() == stream
    for wrong in ("text", [0, 4, 1, 255], 7, None):
        with pytest.raises(TypeError):
            packed_stream.compress(wrong)
        with pytest.raises(TypeError):
            packed_stream.decompress(wrong)


@pytest.mark.parametrize(
    "settings",
    [
        {"level": 0},
        {"level": 11},
        {"literals": "text"},
        {"literals": b"binary"},
        {"dictionary_size": 512},
        {"dictionary_size": 3000},
        {"dictionary_size": 8192},
    ],
)
def test_unsupported_settings_are_value_errors(settings):
    with pytest.raises(ValueError):
        packed_stream.compress(b"abc", **settings)
    with pytest.raises(ValueError):
        packed_stream.Compressor(**settings)


def test_a_compressor_takes_nothing_after_flush():
    c = packed_stream.Compressor()
    assert c.compress(EXAMPLE_TEXT) + c.flush() == packed_stream.compress(EXAMPLE_TEXT)
    with pytest.raises(ValueError):
        c.compress(b"more")
    with pytest.raises(ValueError):
        c.flush()


def test_two_threads_at_once():
    # Large enough that every call runs with the GIL released.
    inputs = [mixed_input(300000, seed) for seed in (2, 3)]
    results = [None, None]

    def work(i):
        stream = packed_stream.compress(inputs[i], level=5, literals=("binary", "coded")[i])
        c = packed_stream.Compressor(level=5, literals=("binary", "coded")[i])
        streamed = b"".join(c.compress(p) for p in pieces(inputs[i], 65536)) + c.flush()
        d = packed_stream.Decompressor()
        pushed = b"".join(d.decompress(p) for p in pieces(stream, 50000))
        results[i] = (stream, streamed, packed_stream.decompress(stream), pushed)

    threads = [threading.Thread(target=work, args=(i,)) for i in (0, 1)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i in (0, 1):
        stream, streamed, back, pushed = results[i]
        assert streamed == stream
        assert back == inputs[i] and pushed == inputs[i]


def test_one_compressor_shared_by_two_threads_takes_their_calls_in_turns():
    # Both threads hand in the same piece, so whatever the order the input
    # is that piece repeated: the stream is known.
    piece = mixed_input(5000, 4)
    calls = 40
    c = packed_stream.Compressor(level=2)
    out = []

    def work():
        for _ in range(calls):
            out.append(c.compress(piece))

    threads = [threading.Thread(target=work) for _ in (0, 1)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    # A thread may append its part after the other's next one, so the parts
    # are compared as a whole: the same bytes in some order of the parts.
    # Two calls at once in the one work area would give other bytes.
    stream = b"".join(out) + c.flush()
    expected = packed_stream.compress(piece * (2 * calls), level=2)
    assert len(stream) == len(expected)
    assert collections.Counter(stream) == collections.Counter(expected)
    assert all(part in expected for part in out)


def test_stubs_and_docstrings_are_there():
    package = os.path.dirname(packed_stream.__file__)
    assert os.path.exists(os.path.join(package, "__init__.pyi"))
    assert os.path.exists(os.path.join(package, "py.typed"))
    for name in ("compress", "decompress", "decompressed_size", "read_header", "Compressor", "Decompressor"):
        assert getattr(packed_stream, name).__doc__
    assert packed_stream.__version__ == packed_stream.library_version
