# Type stubs of the packed_stream package (the native part's types).
import sys
from typing import Literal, Optional, Tuple

if sys.version_info >= (3, 12):
    from collections.abc import Buffer as _Buffer
else:
    from typing import Union

    _Buffer = Union[bytes, bytearray, memoryview]

_Literals = Literal["binary", "coded"]
_DictionarySize = Literal[1024, 2048, 4096]

MIN_LEVEL: int
MAX_LEVEL: int
DEFAULT_LEVEL: int
DEFAULT_DICTIONARY_SIZE: int
PIECE_BYTES: int
BAD_HEADER: int
DISTANCE_TOO_FAR: int
INPUT_ENDED: int
library_version: str
__version__: str

class error(Exception):
    status: Optional[int]
    text: Optional[str]

class DamagedStreamError(error): ...
class TruncatedStreamError(error): ...
class TrailingDataError(error): ...

def compress(
    data: _Buffer, level: int = 9, literals: _Literals = "binary", dictionary_size: _DictionarySize = 4096
) -> bytes: ...
def decompress(data: _Buffer) -> bytes: ...
def decompressed_size(data: _Buffer) -> int: ...
def read_header(data: _Buffer) -> Tuple[_Literals, int]: ...

class Compressor:
    def __init__(
        self, level: int = 9, literals: _Literals = "binary", dictionary_size: _DictionarySize = 4096
    ) -> None: ...
    def compress(self, data: _Buffer) -> bytes: ...
    def flush(self) -> bytes: ...

class Decompressor:
    def __init__(self) -> None: ...
    def decompress(self, data: _Buffer, max_length: int = -1) -> bytes: ...
    @property
    def eof(self) -> bool: ...
    @property
    def needs_input(self) -> bool: ...
    @property
    def unused_data(self) -> bytes: ...
