"""Helpers shared by the tests: the bundled capture, a TLV walk that trusts nothing but the
declared lengths, and writers of small captures."""

import struct
from pathlib import Path
from typing import Iterable, List

ROOT = Path(__file__).resolve().parents[2]
CAPTURE = ROOT / "examples" / "data" / "mesh.pcap"

AGENT = "02:aa:bb:cc:dd:01"
AGENT_RADIO = "02:aa:bb:cc:dd:10"
CONTROLLER = "02:cc:dd:ee:ff:01"
STATION = "3c:2e:ff:00:00:01"
TARGET_BSSID = "02:aa:bb:cc:dd:20"


def mac(text: str) -> bytes:
    return bytes.fromhex(text.replace(":", ""))


def wire_tlvs(message: bytes) -> List[bytes]:
    """The TLVs of a whole message before its End of message."""
    tlvs, at = [], 8
    while message[at] != 0:
        size = 3 + int.from_bytes(message[at + 1 : at + 3], "big")
        tlvs.append(message[at : at + size])
        at += size
    return tlvs


def ethernet(destination: str, source: str, payload: bytes, ethertype: int = 0x893A,
             tags: int = 0) -> bytes:
    vlans = b"".join(struct.pack(">HH", 0x8100, 100 + i) for i in range(tags))
    frame = mac(destination) + mac(source) + vlans + struct.pack(">H", ethertype) + payload
    return frame + bytes(max(0, 60 - len(frame)))


def pcap(frames: Iterable[bytes], link: int = 1) -> bytes:
    out = struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, link)
    for i, frame in enumerate(frames):
        out += struct.pack("<IIII", 1000 + i, 500, len(frame), len(frame)) + frame
    return out


def pcapng(frames: Iterable[bytes], link: int = 1, big_endian: bool = False) -> bytes:
    """One section, one interface with nanosecond time stamps, enhanced packet blocks."""
    order = ">" if big_endian else "<"

    def block(kind: int, body: bytes) -> bytes:
        body += bytes(-len(body) % 4)
        return struct.pack(order + "II", kind, len(body) + 12) + body + struct.pack(
            order + "I", len(body) + 12)

    section = struct.pack(order + "IHHq", 0x1A2B3C4D, 1, 0, -1)
    resolution = struct.pack(order + "HHB3x", 9, 1, 9) + struct.pack(order + "HH", 0, 0)
    out = block(0x0A0D0D0A, section) + block(1, struct.pack(order + "HHI", link, 0, 65535) +
                                           resolution)
    for i, frame in enumerate(frames):
        stamp = (7 + i) * 10**9
        out += block(6, struct.pack(order + "IIIII", 0, stamp >> 32, stamp & 0xFFFFFFFF,
                                    len(frame), len(frame)) + frame)
    return out


def cmdu_header(message_type: int, mid: int, fragment: int = 0, last: bool = True) -> bytes:
    return struct.pack(">BBHHBB", 0, 0, message_type, mid, fragment, 0x80 if last else 0)
