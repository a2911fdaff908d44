"""1905.1 messages from pcap and pcapng captures, their fragments joined.

Frames are read from Ethernet (with up to two 802.1Q tags) and Linux cooked (v1 and v2)
captures; only those of ethertype 0x893A count. Fragments are joined by sender and message
identifier in fragment order, once the last one has come; a message whose fragments never
all arrive is not yielded."""

from __future__ import annotations

import os
import struct
from dataclasses import dataclass, field
from typing import BinaryIO, Dict, Iterator, List, Optional, Tuple, Union

from .codec import Json, decode_cmdu
from .errors import CaptureError

ETHERTYPE_1905 = 0x893A
_VLAN_TAGS = (0x8100, 0x88A8)
_LINK_ETHERNET = 1
_LINK_COOKED = 113
_LINK_COOKED_V2 = 276
_HEADER = 8
_LAST_FRAGMENT = 0x80
_SECTION_HEADER = b"\x0a\x0d\x0d\x0a"
_BYTE_ORDERS = {b"\x4d\x3c\x2b\x1a": "<", b"\x1a\x2b\x3c\x4d": ">"}


@dataclass(frozen=True)
class Message:
    """One whole message: its 8-byte 1905.1 header (fragment 0, last-fragment flag set)
    and the TLVs of all its fragments, ending with End of message when the last one has
    it."""

    time: float
    source: str
    destination: Optional[str]
    data: bytes

    @property
    def cmdu(self) -> Json:
        """The message as decode_cmdu shows it."""
        return decode_cmdu(self.data)


@dataclass(frozen=True)
class _Frame:
    time: float
    link: int
    data: bytes


def _mac(raw: bytes) -> str:
    return ":".join(f"{b:02x}" for b in raw)


# --- capture files -------------------------------------------------------------------------

def _exactly(f: BinaryIO, size: int, what: str) -> bytes:
    data = f.read(size)
    if len(data) != size:
        raise CaptureError(f"the capture ends inside {what}")
    return data


def _pcap_frames(f: BinaryIO, head: bytes) -> Iterator[_Frame]:
    order = "<" if head in (b"\xd4\xc3\xb2\xa1", b"\x4d\x3c\xb2\xa1") else ">"
    fraction = 1e-9 if head in (b"\x4d\x3c\xb2\xa1", b"\xa1\xb2\x3c\x4d") else 1e-6
    rest = _exactly(f, 20, "the file header")
    link = struct.unpack(order + "I", rest[16:20])[0] & 0xFFFF
    while True:
        record = f.read(16)
        if not record:
            return
        if len(record) != 16:
            raise CaptureError("the capture ends inside a record header")
        seconds, fractional, captured, _ = struct.unpack(order + "IIII", record)
        yield _Frame(seconds + fractional * fraction, link, _exactly(f, captured, "a frame"))


def _resolution(options: bytes, order: str) -> float:
    """The time unit of an interface: its if_tsresol option, microseconds without one."""
    at = 0
    while at + 4 <= len(options):
        code, length = struct.unpack(order + "HH", options[at : at + 4])
        if code == 0:
            break
        if code == 9 and length >= 1 and at + 5 <= len(options):
            value = options[at + 4]
            return 2.0 ** -(value & 0x7F) if value & 0x80 else 10.0 ** -value
        at += 4 + (length + 3) // 4 * 4
    return 1e-6


def _pcapng_frames(f: BinaryIO, head: bytes) -> Iterator[_Frame]:
    order = "<"
    interfaces: List[Tuple[int, float]] = []  # link type and time unit, per section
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
            interfaces.append((link, _resolution(body[8:], order)))
        elif block_type in (2, 6) and len(body) >= 20:
            # The enhanced packet block, and the obsolete packet block before it.
            layout = "IIII" if block_type == 6 else "HxxIII"
            interface, high, low, captured = struct.unpack(order + layout, body[:16])
            if interface >= len(interfaces):
                raise CaptureError(f"a packet on interface {interface}, which is not described")
            link, unit = interfaces[interface]
            yield _Frame((high << 32 | low) * unit, link, body[20 : 20 + captured])
        elif block_type == 3 and interfaces and len(body) >= 4:
            # The simple packet block: interface 0 and no time stamp. Its data is cut
            # only by the snapshot length, so the original length gives its size.
            (size,) = struct.unpack(order + "I", body[:4])
            yield _Frame(0.0, interfaces[0][0], body[4 : 4 + size])
        block = f.read(4)


def _frames(f: BinaryIO) -> Iterator[_Frame]:
    head = f.read(4)
    if head in (b"\xd4\xc3\xb2\xa1", b"\xa1\xb2\xc3\xd4", b"\x4d\x3c\xb2\xa1", b"\xa1\xb2\x3c\x4d"):
        return _pcap_frames(f, head)
    if head == _SECTION_HEADER:
        return _pcapng_frames(f, head)
    raise CaptureError("not a pcap or pcapng capture")


# --- link layers -------------------------------------------------------------------------

def _payload(frame: _Frame) -> Optional[Tuple[str, Optional[str], bytes]]:
    """Sender, receiver (None when the link layer does not keep it) and 1905.1 payload of
    a frame, or None for a frame of another protocol."""
    data = frame.data
    if frame.link == _LINK_ETHERNET and len(data) >= 14:
        source, destination = data[6:12], _mac(data[0:6])
        ethertype, rest = struct.unpack(">H", data[12:14])[0], data[14:]
    elif frame.link == _LINK_COOKED and len(data) >= 16:
        source, destination = data[6 : 6 + min(struct.unpack(">H", data[4:6])[0], 8)], None
        ethertype, rest = struct.unpack(">H", data[14:16])[0], data[16:]
    elif frame.link == _LINK_COOKED_V2 and len(data) >= 20:
        source, destination = data[12 : 12 + min(data[11], 8)], None
        ethertype, rest = struct.unpack(">H", data[0:2])[0], data[20:]
    else:
        return None
    for _ in range(2):
        # An 802.1Q tag: two bytes of tag control, then the ethertype it wraps.
        if ethertype not in _VLAN_TAGS or len(rest) < 4:
            break
        ethertype, rest = struct.unpack(">H", rest[2:4])[0], rest[4:]
    if ethertype != ETHERTYPE_1905:
        return None
    return _mac(source), destination, rest


# --- reassembly -----------------------------------------------------------------------------

def _tlvs(fragment: bytes, last: bool) -> bytes:
    """The whole TLVs of a fragment after its header. What follows its End of message is
    padding, and so is what looks like one in a fragment that is not the last; a last
    fragment keeps its End of message and a TLV cut short at its end."""
    at = _HEADER
    while len(fragment) - at >= 3:
        length = struct.unpack(">H", fragment[at + 1 : at + 3])[0]
        if fragment[at] == 0:
            return fragment[_HEADER : at + 3] if last else fragment[_HEADER:at]
        if at + 3 + length > len(fragment):
            break
        at += 3 + length
    return fragment[_HEADER:] if last else fragment[_HEADER:at]


@dataclass
class _Pending:
    fragments: Dict[int, bytes] = field(default_factory=dict)
    last: Optional[int] = None


class _Reassembly:
    """Fragments by sender and message identifier until all of a message's are there."""

    def __init__(self) -> None:
        self._pending: Dict[Tuple[str, int], _Pending] = {}

    def add(self, time: float, source: str, destination: Optional[str],
            payload: bytes) -> Optional[Message]:
        if len(payload) < _HEADER:
            return None
        key = (source, struct.unpack(">H", payload[4:6])[0])
        fragment = payload[6]
        pending = self._pending.get(key)
        if pending is None or fragment in pending.fragments:
            # A fragment seen before means the sender began again, with a repeat or with a
            # new message under the same identifier.
            pending = self._pending[key] = _Pending()
        pending.fragments[fragment] = payload
        if payload[7] & _LAST_FRAGMENT:
            pending.last = fragment
        if pending.last is None or any(i not in pending.fragments for i in range(pending.last + 1)):
            return None
        del self._pending[key]
        fragments = [pending.fragments[i] for i in range(pending.last + 1)]
        first = fragments[0]
        header = first[:6] + bytes((0, first[7] | _LAST_FRAGMENT))
        body = b"".join(_tlvs(f, i == pending.last) for i, f in enumerate(fragments))
        return Message(time, source, destination, header + body)


def read_capture(capture: Union[str, "os.PathLike[str]", BinaryIO]) -> Iterator[Message]:
    """The 1905.1 messages of a pcap or pcapng capture, a path or a binary file, each as
    soon as its last missing fragment has come. Raises CaptureError for a file that is not a
    capture or ends in the middle of a record, after the messages before it."""
    if isinstance(capture, (str, os.PathLike)):
        with open(capture, "rb") as f:
            yield from read_capture(f)
        return
    reassembly = _Reassembly()
    for frame in _frames(capture):
        found = _payload(frame)
        if found is not None:
            message = reassembly.add(frame.time, *found)
            if message is not None:
                yield message
