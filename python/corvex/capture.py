"""1905.1 messages from pcap and pcapng captures, their fragments joined.

The file is read here; everything after, from the link layer on, is the library's capture
pipeline, the very one the corvex tool reads through, so the two agree on every capture.
Frames are Ethernet (with up to two VLAN tags) and Linux cooked (v1 and v2); fragments are
joined by sender, message type and mid in fragment order. Nothing is guessed: a message
whose fragments do not all come is yielded with those that came, and its notes say what
was missing; so is one still unfinished when the capture ends, or given up to keep within
the bounds on what waits for fragments."""

from __future__ import annotations

import ctypes
import os
import struct
from typing import Any, BinaryIO, Dict, Iterator, List, NamedTuple, Optional, Tuple, Union

from . import _library
from .codec import Json, decode_cmdu
from .errors import CaptureError

_SECTION_HEADER = b"\x0a\x0d\x0d\x0a"
_BYTE_ORDERS = {b"\x4d\x3c\x2b\x1a": "<", b"\x1a\x2b\x3c\x4d": ">"}
_PCAP_MAGIC = {  # byte order, time stamp units per second
    b"\xd4\xc3\xb2\xa1": ("<", 10**6),
    b"\xa1\xb2\xc3\xd4": (">", 10**6),
    b"\x4d\x3c\xb2\xa1": ("<", 10**9),
    b"\xa1\xb2\x3c\x4d": (">", 10**9),
}
# A record claims its length; the file is read a piece at a time, so that a length near
# 4 GiB costs no more than the bytes that the file truly holds.
_PIECE = 1 << 20
# No capture keeps more of a frame than this (libpcap refuses more as well).
_LARGEST_RECORD = 262144
_INT64_MAX = (1 << 63) - 1
_UINT64 = (1 << 64) - 1


class Fragment(NamedTuple):
    """One fragment of a message as it came: its id, the number of its packet in the
    capture (1 for the first), and the frame bytes that the capture kept and that were sent."""

    id: int
    packet: int
    captured_size: int
    original_size: int


class Note(NamedTuple):
    """What went wrong on the way: `kind` is the same for every message it concerns, `text`
    says this message's case; a note that is not a `fault` (a repeated fragment) leaves the
    message whole."""

    kind: str
    text: str
    fault: bool


_FIELDS = ("time", "source", "destination", "data", "packet", "cooked", "vlan", "fragments",
           "missing", "last_fragment_seen", "notes")


class Message:
    """One message: its 8-byte 1905.1 header (fragment 0, last-fragment flag set), the whole
    TLVs of every fragment that came, and End of message. `time`, `packet` and the
    addresses are those of its first fragment; `source` is None where a cooked capture
    kept no Ethernet address, `destination` None in every cooked capture, whose view of
    the frame is `cooked` ("multicast", "sent by us", ...). It compares, iterates and
    unpacks as a tuple of its fields in this order:
    (time, source, destination, data, packet, cooked, vlan, fragments, missing,
    last_fragment_seen, notes)."""

    __slots__ = _FIELDS + ("_block",)
    _fields = _FIELDS

    def __init__(self, time: float, source: Optional[str], destination: Optional[str],
                 data: bytes, packet: int = 0, cooked: Optional[str] = None,
                 vlan: Tuple[int, ...] = (), fragments: Tuple[Fragment, ...] = (),
                 missing: Tuple[int, ...] = (), last_fragment_seen: bool = True,
                 notes: Tuple[Note, ...] = ()) -> None:
        self.time, self.source, self.destination, self.data = time, source, destination, data
        self.packet, self.cooked, self.vlan, self.fragments = packet, cooked, vlan, fragments
        self.missing, self.last_fragment_seen, self.notes = missing, last_fragment_seen, notes
        self._block = None

    def __getattr__(self, name: str) -> Any:
        # Only a field not yet read from a captured message's block comes here.
        if name in _FIELDS:
            _read_block(self)
            return object.__getattribute__(self, name)
        raise AttributeError(f"'Message' object has no attribute '{name}'")

    def __iter__(self) -> Iterator[Any]:
        return iter(tuple(getattr(self, name) for name in _FIELDS))

    def __len__(self) -> int:
        return len(_FIELDS)

    def __getitem__(self, index: Union[int, slice]) -> Any:
        return tuple(self)[index]

    def __eq__(self, other: object) -> bool:
        if isinstance(other, (Message, tuple)):
            return tuple(self) == tuple(other)
        return NotImplemented

    def __hash__(self) -> int:
        return hash(tuple(self))

    def __repr__(self) -> str:
        return "Message(" + ", ".join(f"{n}={getattr(self, n)!r}" for n in _FIELDS) + ")"

    def _asdict(self) -> Dict[str, Any]:
        return {name: getattr(self, name) for name in _FIELDS}

    def _replace(self, **changes: Any) -> "Message":
        return Message(**{**self._asdict(), **changes})

    @property
    def whole(self) -> bool:
        """Every fragment came, up to the one flagged last, and none was cut."""
        return not any(note.fault for note in self.notes)

    @property
    def cmdu(self) -> Json:
        """The message as decode_cmdu shows it."""
        return decode_cmdu(self.data)


# A frame as the file holds it: link type, seconds, microseconds, bytes kept, bytes sent.
_Frame = Tuple[int, int, int, bytes, int]

# The block of a message (corvex_capture_block and its parts), field by field.
_BLOCK = struct.Struct("@QqIi6s6s???B2H2H2B2?QQQQQQQQQQ")
_FRAGMENT = struct.Struct("@B?HQIINNN")  # corvex_capture_fragment
_NOTE = struct.Struct("@QQQQ?7x")  # corvex_capture_block_note
assert _BLOCK.size == ctypes.sizeof(_library.CaptureBlock)
assert _FRAGMENT.size == ctypes.sizeof(_library.CaptureFragment)
assert _NOTE.size == ctypes.sizeof(_library.CaptureBlockNote)
_DATA = struct.Struct("@QQ")  # where the message's bytes are in the block, and their size
_DATA_AT = _library.CaptureBlock.bytes_at.offset
_data = _DATA.unpack_from
_new = object.__new__


def _message(block: bytes) -> Message:
    """A message from its block. Its bytes are taken now, as every reader reads them; the
    rest when first looked at."""
    m = _new(Message)
    m._block = block
    at, size = _data(block, _DATA_AT)
    m.data = block[at : at + size]
    return m


def _read_block(m: Message) -> None:
    """Fills every field of a captured message from its block, which it then lets go; a
    message whose fields are all there already (another thread filled them) is left."""
    block = m._block
    if block is None:
        return
    (packet, seconds, microseconds, _completion, source, destination, has_source,
     has_destination, last_seen, vlan_count, vlan_0, vlan_1, _tpid_0, _tpid_1, _priority_0,
     _priority_1, _eligible_0, _eligible_1, _bytes_at, _size, fragments_at, fragment_count,
     notes_at, note_count, missing_at, missing_count, cooked_at,
     cooked_size) = _BLOCK.unpack_from(block)
    m.time = seconds + microseconds / 1e6
    m.packet = packet
    m.source = source.hex(":") if has_source else None
    m.destination = destination.hex(":") if has_destination else None
    m.cooked = block[cooked_at : cooked_at + cooked_size].decode() if cooked_at else None
    m.vlan = (vlan_0, vlan_1)[:vlan_count]
    m.fragments = tuple(
        Fragment(f[0], f[3], f[4], f[5]) for f in _FRAGMENT.iter_unpack(
            block[fragments_at : fragments_at + fragment_count * _FRAGMENT.size])
    )
    m.missing = tuple(block[missing_at : missing_at + missing_count])
    m.last_fragment_seen = last_seen
    m.notes = tuple(
        Note(block[kind_at : kind_at + kind_size].decode(),
             block[text_at : text_at + text_size].decode(), fault)
        for kind_at, kind_size, text_at, text_size, fault in _NOTE.iter_unpack(
            block[notes_at : notes_at + note_count * _NOTE.size])
    )
    m._block = None


# --- capture files -------------------------------------------------------------------------

def _exactly(f: BinaryIO, size: int, what: str) -> bytes:
    if size <= _PIECE:
        data = f.read(size)
    else:
        pieces: List[bytes] = []
        left = size
        while left:
            piece = f.read(min(left, _PIECE))
            if not piece:
                break
            pieces.append(piece)
            left -= len(piece)
        data = b"".join(pieces)
    if len(data) != size:
        raise CaptureError(f"the capture ends inside {what}")
    return data


def _time(stamp: int, units: int, offset: int) -> Tuple[int, int]:
    """Seconds and microseconds of a time stamp counted in `units` a second from `offset`
    seconds, the seconds in 64 bits as capture libraries keep them."""
    seconds, fraction = divmod(stamp, units)
    seconds = (seconds + offset) & _UINT64
    return seconds - (1 << 64) if seconds > _INT64_MAX else seconds, fraction * 10**6 // units


def _pcap_frames(f: BinaryIO, head: bytes) -> Iterator[_Frame]:
    order, units = _PCAP_MAGIC[head]
    rest = _exactly(f, 20, "the file header")
    major, minor = struct.unpack(order + "HH", rest[:4])
    # The versions that capture libraries write (543.0 by an old mistake of one of them).
    if not (major == 2 and minor <= 4) and (major, minor) != (543, 0):
        raise CaptureError(f"a pcap file of version {major}.{minor}, which is not read")
    # Files before version 2.3 wrote the two lengths the other way round; 2.3 did either.
    swapped = major == 543 or minor < 3
    maybe_swapped = major == 2 and minor == 3
    link = struct.unpack(order + "I", rest[16:20])[0] & 0xFFFF
    # Seconds are signed, as capture libraries read them.
    header = struct.Struct(order + "iIII").unpack
    per_microsecond = units // 10**6  # time stamps count microseconds or nanoseconds
    while True:
        record = f.read(16)
        if not record:
            return
        if len(record) != 16:
            raise CaptureError("the capture ends inside a record header")
        seconds, fraction, captured, original = header(record)
        if swapped or (maybe_swapped and captured > original):
            captured, original = original, captured
        if captured > _LARGEST_RECORD:
            raise CaptureError(f"a record of {captured} bytes, more than a capture keeps")
        data = f.read(captured)  # never more than _LARGEST_RECORD
        if len(data) != captured:
            raise CaptureError("the capture ends inside a frame")
        yield link, seconds, fraction // per_microsecond, data, original


def _clock(options: bytes, order: str) -> Tuple[int, int]:
    """The time stamp units a second of an interface and the seconds they count from: its
    if_tsresol and if_tsoffset options, microseconds from 1970 without them."""
    units, offset = 10**6, 0
    at = 0
    while at + 4 <= len(options):
        code, length = struct.unpack(order + "HH", options[at : at + 4])
        if code == 0:
            break
        if code == 9 and length >= 1 and at + 5 <= len(options):
            value = options[at + 4]
            units = 2 ** (value & 0x7F) if value & 0x80 else 10**value
        elif code == 14 and length >= 8 and at + 12 <= len(options):
            (offset,) = struct.unpack(order + "q", options[at + 4 : at + 12])
        at += 4 + (length + 3) // 4 * 4
    return units, offset


def _pcapng_frames(f: BinaryIO, head: bytes) -> Iterator[_Frame]:
    order = "<"
    interfaces: List[Tuple[int, int, int]] = []  # link type, time units, offset; per section
    block = head
    while block:
        if len(block) != 4:
            raise CaptureError("the capture ends inside a block header")
        length_raw = _exactly(f, 4, "a block header")
        header_size = 8
        if block == _SECTION_HEADER:
            # A section header sets the byte order of everything up to the next one.
            magic = _exactly(f, 4, "a section header")
            if magic not in _BYTE_ORDERS:
                raise CaptureError("a pcapng section header without its byte-order magic")
            order = _BYTE_ORDERS[magic]
            interfaces = []
            header_size = 12
        (block_type,) = struct.unpack(order + "I", block)
        (length,) = struct.unpack(order + "I", length_raw)
        if length < header_size + 4 or length % 4 != 0:
            raise CaptureError(f"a pcapng block of length {length}")
        body = _exactly(f, length - header_size - 4, "a block")
        if struct.unpack(order + "I", _exactly(f, 4, "a block"))[0] != length:
            raise CaptureError("a pcapng block whose two lengths differ")
        if block_type == 1 and len(body) >= 8:
            link = struct.unpack(order + "H", body[:2])[0]
            interfaces.append((link, *_clock(body[8:], order)))
        elif block_type in (2, 6) and len(body) >= 20:
            # The enhanced packet block, and the obsolete packet block before it.
            layout = "IIIII" if block_type == 6 else "HxxIIII"
            interface, high, low, captured, original = struct.unpack(order + layout, body[:20])
            if interface >= len(interfaces):
                raise CaptureError(f"a packet on interface {interface}, which is not described")
            link, units, offset = interfaces[interface]
            seconds, microseconds = _time(high << 32 | low, units, offset)
            yield link, seconds, microseconds, body[20 : 20 + captured], original
        elif block_type == 3 and interfaces and len(body) >= 4:
            # The simple packet block: interface 0 and no time stamp. Its data is cut
            # only by the snapshot length, so the original length gives its size.
            (size,) = struct.unpack(order + "I", body[:4])
            yield interfaces[0][0], 0, 0, body[4 : 4 + size], size
        block = f.read(4)


def _frames(f: BinaryIO) -> Iterator[_Frame]:
    head = f.read(4)
    if head in _PCAP_MAGIC:
        return _pcap_frames(f, head)
    if head == _SECTION_HEADER:
        return _pcapng_frames(f, head)
    raise CaptureError("not a pcap or pcapng capture")


def _limit(value: Optional[int], name: str) -> int:
    if value is None:
        return 0  # the library's default
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    if not 0 < value <= _INT64_MAX:
        raise ValueError(f"{name} must be a positive number, not {value}")
    return value


def _microseconds(seconds: Optional[float]) -> int:
    if seconds is None:
        return 0  # no bound by age
    if isinstance(seconds, bool) or not isinstance(seconds, (int, float)):
        raise TypeError(f"pending_timeout must be a number, not {type(seconds).__name__}")
    if not 0 <= seconds <= 86400:
        raise ValueError(f"pending_timeout must be seconds from 0 to a day, not {seconds}")
    return round(seconds * 10**6)


def read_capture(capture: Union[str, "os.PathLike[str]", BinaryIO], *,
                 max_pending: Optional[int] = None,
                 max_pending_bytes: Optional[int] = None,
                 pending_timeout: Optional[float] = None) -> Iterator[Message]:
    """The 1905.1 messages of a pcap or pcapng capture, a path or a binary file, each as
    soon as its last missing fragment has come, then those still unfinished at the end.
    At most `max_pending` unfinished messages holding `max_pending_bytes` bytes wait for
    their fragments (the library's bounds by default), and with `pending_timeout` for that
    many seconds of the capture's time after their first fragment; one given up to keep
    within them is yielded at once, its notes saying so. Raises CaptureError for a file
    that is not a capture or ends in the middle of a record, after the messages before it."""
    pipeline = _library.Capture(_limit(max_pending, "max_pending"),
                                _limit(max_pending_bytes, "max_pending_bytes"),
                                _microseconds(pending_timeout))
    if isinstance(capture, (str, os.PathLike)):
        with open(capture, "rb") as f:
            yield from _messages(f, pipeline)
    else:
        yield from _messages(capture, pipeline)


def _messages(f: BinaryIO, pipeline: _library.Capture) -> Iterator[Message]:
    failure: Optional[CaptureError] = None
    add, take = pipeline.add, pipeline.take
    try:
        for link, seconds, microseconds, data, original in _frames(f):
            # Messages are taken before the next frame: its call reuses their storage.
            for _ in range(add(data, original, seconds, microseconds, link)):
                yield _message(take())
    except CaptureError as e:
        failure = e  # what waits is shown first, as the tool shows it
    for _ in range(pipeline.finish()):
        yield _message(take())
    if failure is not None:
        raise failure
