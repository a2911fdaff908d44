"""Finding libcorvex-json and calling it: every text and buffer it hands back is copied
into Python objects and released before the call returns, whatever happens."""

from __future__ import annotations

import ctypes
import functools
import os
from pathlib import Path
from typing import Callable, List, Optional, Tuple

SONAME = "libcorvex-json.so.1"
_HERE = Path(__file__).resolve().parent

_address_p = ctypes.POINTER(ctypes.c_void_p)
_size_p = ctypes.POINTER(ctypes.c_size_t)
_u8_p = ctypes.POINTER(ctypes.c_uint8)


def _candidates() -> List[str]:
    """Where the library is looked for, in order: the file CORVEX_LIBRARY names, the one
    beside the package, then the system's library path by its soname."""
    explicit = os.environ.get("CORVEX_LIBRARY")
    if explicit:
        # An explicit choice that fails must not quietly fall back to another copy.
        return [explicit]
    beside = [str(_HERE / name) for name in (SONAME, "libcorvex-json.so")]
    return [path for path in beside if os.path.exists(path)] + [SONAME]


def _load() -> ctypes.CDLL:
    failures = []
    for candidate in _candidates():
        try:
            return ctypes.CDLL(candidate)
        except OSError as e:
            failures.append(f"{candidate}: {e}")
    raise ImportError(
        "corvex needs libcorvex-json: set CORVEX_LIBRARY to its path, put "
        f"{SONAME} beside the package, or install it on the library path ("
        + "; ".join(failures)
        + ")"
    )


class AnalysisOptions(ctypes.Structure):
    _fields_ = [
        ("timeout_us", ctypes.c_uint64),
        ("gone_after_us", ctypes.c_uint64),
        ("map_at_us", ctypes.c_int64),
        ("map_at_set", ctypes.c_bool),
        ("map_at_relative", ctypes.c_bool),
        ("kept", ctypes.c_size_t),
        ("news", ctypes.c_bool),
    ]


class AnalysisMessage(ctypes.Structure):
    _fields_ = [
        ("packet", ctypes.c_uint64),
        ("seconds", ctypes.c_int64),
        ("microseconds", ctypes.c_uint32),
        ("source", ctypes.c_char_p),
        ("destination", ctypes.c_char_p),
        ("type", ctypes.c_uint16),
        ("mid", ctypes.c_uint16),
        ("tlvs", ctypes.c_char_p),
        ("tlvs_size", ctypes.c_size_t),
    ]


class CaptureLimits(ctypes.Structure):
    _fields_ = [
        ("max_pending", ctypes.c_size_t),
        ("max_pending_bytes", ctypes.c_size_t),
        ("max_age_us", ctypes.c_uint64),
    ]


class CaptureBlock(ctypes.Structure):
    """The header of a message's block (corvex_capture_block), which capture.py reads."""

    _fields_ = [
        ("packet", ctypes.c_uint64),
        ("seconds", ctypes.c_int64),
        ("microseconds", ctypes.c_uint32),
        ("completion", ctypes.c_int32),
        ("source", ctypes.c_uint8 * 6),
        ("destination", ctypes.c_uint8 * 6),
        ("has_source", ctypes.c_bool),
        ("has_destination", ctypes.c_bool),
        ("last_fragment_seen", ctypes.c_bool),
        ("vlan_count", ctypes.c_uint8),
        ("vlan_ids", ctypes.c_uint16 * 2),
        ("vlan_tpids", ctypes.c_uint16 * 2),
        ("vlan_priorities", ctypes.c_uint8 * 2),
        ("vlan_drop_eligible", ctypes.c_bool * 2),
    ] + [(name, ctypes.c_uint64) for name in (
        "bytes_at", "size", "fragments_at", "fragment_count", "notes_at", "note_count",
        "missing_at", "missing_count", "cooked_at", "cooked_size")]


class CaptureFragment(ctypes.Structure):
    _fields_ = [
        ("id", ctypes.c_uint8),
        ("ended", ctypes.c_bool),
        ("end_length", ctypes.c_uint16),
        ("packet", ctypes.c_uint64),
        ("captured_size", ctypes.c_uint32),
        ("original_size", ctypes.c_uint32),
        ("cut_bytes", ctypes.c_size_t),
        ("bytes_after_end", ctypes.c_size_t),
        ("tlvs_after_end", ctypes.c_size_t),
    ]


class CaptureBlockNote(ctypes.Structure):
    _fields_ = [(name, ctypes.c_uint64) for name in ("kind_at", "kind_size", "text_at",
                                                     "text_size")] + [("fault", ctypes.c_bool)]


class _Text(ctypes.c_char_p):
    """A text the library hands back: ctypes turns a c_char_p result into bytes and loses
    the address to release, but leaves a subclass's as it is, to be read with .value."""


def _bind(lib: ctypes.CDLL) -> ctypes.CDLL:
    # Texts come back as plain addresses (c_void_p), never as c_char_p, which would copy
    # them and lose the address that must be released.
    signatures = {
        "corvex_json_free": (None, [ctypes.c_void_p]),
        "corvex_tlv_to_json": (_Text, [ctypes.c_char_p, ctypes.c_size_t, _address_p]),
        "corvex_tlv_from_json": (
            ctypes.c_bool,
            [ctypes.c_char_p, ctypes.c_size_t, _address_p, _size_p, _address_p],
        ),
        "corvex_cmdu_to_json": (_Text, [ctypes.c_char_p, ctypes.c_size_t, _address_p]),
        "corvex_cmdu_validate": (
            ctypes.c_bool,
            [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_uint8, _address_p],
        ),
        "corvex_cmdu_detect_profile": (
            ctypes.c_bool,
            [ctypes.c_char_p, ctypes.c_size_t, _u8_p, _u8_p, _address_p],
        ),
        "corvex_cmdu_from_json": (
            ctypes.c_bool,
            [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_size_t, _address_p, _address_p, _size_p,
             _address_p],
        ),
        "corvex_analysis_new": (ctypes.c_void_p, [ctypes.POINTER(AnalysisOptions)]),
        "corvex_analysis_free": (None, [ctypes.c_void_p]),
        "corvex_analysis_add": (ctypes.c_bool, [ctypes.c_void_p, ctypes.POINTER(AnalysisMessage)]),
        "corvex_analysis_finish": (None, [ctypes.c_void_p]),
        "corvex_analysis_json": (ctypes.c_void_p, [ctypes.c_void_p, ctypes.c_uint]),
        "corvex_capture_new": (ctypes.c_void_p, [ctypes.POINTER(CaptureLimits)]),
        "corvex_capture_free": (None, [ctypes.c_void_p]),
        "corvex_capture_add": (
            ctypes.c_size_t,
            [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_size_t, ctypes.c_int64,
             ctypes.c_uint32, ctypes.c_int],
        ),
        "corvex_capture_finish": (ctypes.c_size_t, [ctypes.c_void_p]),
        "corvex_capture_next_block": (
            ctypes.c_size_t, [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t]),
        # Type names are the library's own constants, never released: copied as they come.
        "corvex_tlv_type_name": (ctypes.c_char_p, [ctypes.c_uint8]),
        "corvex_tlv_type_from_name": (ctypes.c_bool, [ctypes.c_char_p, ctypes.c_size_t, _u8_p]),
        "corvex_cmdu_type_name": (ctypes.c_char_p, [ctypes.c_uint16]),
        "corvex_cmdu_type_from_name": (
            ctypes.c_bool,
            [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_uint16)],
        ),
    }
    for name, (result, arguments) in signatures.items():
        try:
            function = getattr(lib, name)
        except AttributeError:
            raise ImportError(f"{lib._name} is not libcorvex-json: it lacks {name}") from None
        function.restype = result
        function.argtypes = arguments
    return lib


_lib = _bind(_load())
path = _lib._name
"""The file the library was loaded from, as it was asked for."""

# The same library bound again, for calls that keep the GIL: those made once a frame or
# once a message, whose work costs less than releasing the GIL and taking it back. The
# capture's pass only ctypes' own typed values and so need no argtypes (each still has its
# result's type); decoding to JSON keeps the GIL as json.loads does for its part.
_held = _bind(ctypes.PyDLL(path))
_untyped = ctypes.PyDLL(path)
for _name in ("corvex_capture_add", "corvex_capture_next_block"):
    getattr(_untyped, _name).restype = ctypes.c_size_t


def _take(address: Optional[int]) -> Optional[bytes]:
    """The bytes of a returned text, which is released; None for a null address."""
    if not address:
        return None
    try:
        return ctypes.string_at(address)
    finally:
        _lib.corvex_json_free(address)


def _text(address: Optional[int]) -> str:
    taken = _take(address)
    return "" if taken is None else taken.decode("utf-8", "replace")


def _shown(to_json: Callable[..., _Text], wire: bytes) -> Tuple[Optional[bytes], str]:
    """The JSON that to_json gives for wire bytes, or None and why not. Most bytes decode,
    so the first call asks for no reason (a null `error`, which the library allows) and
    only one that fails is made again for it, with the same result."""
    text = to_json(wire, len(wire), None)
    if text:
        try:
            return text.value, ""
        finally:
            _held.corvex_json_free(text)
    error = ctypes.c_void_p()
    text = to_json(wire, len(wire), ctypes.byref(error))
    _held.corvex_json_free(text)  # null: the same bytes fail the same way
    return None, _text(error.value)


def tlv_to_json(tlv: bytes) -> Tuple[Optional[bytes], str]:
    """The JSON of a wire TLV, or None and why not."""
    return _shown(_held.corvex_tlv_to_json, tlv)


def cmdu_to_json(cmdu: bytes) -> Tuple[Optional[bytes], str]:
    return _shown(_held.corvex_cmdu_to_json, cmdu)


def tlv_from_json(json: bytes) -> Tuple[Optional[bytes], str]:
    """The wire bytes of a TLV's JSON, or None and why not."""
    tlv = ctypes.c_void_p()
    size = ctypes.c_size_t()
    error = ctypes.c_void_p()
    made = _lib.corvex_tlv_from_json(
        json, len(json), ctypes.byref(tlv), ctypes.byref(size), ctypes.byref(error)
    )
    try:
        why = _text(error.value)
        return (ctypes.string_at(tlv.value or 0, size.value) if made else None), why
    finally:
        _lib.corvex_json_free(tlv)


def cmdu_from_json(json: bytes, max_frame_size: int) -> Tuple[Optional[List[bytes]], str]:
    """The frames of a message's JSON, or None and why not."""
    frames = ctypes.c_void_p()
    sizes = ctypes.c_void_p()
    count = ctypes.c_size_t()
    error = ctypes.c_void_p()
    made = _lib.corvex_cmdu_from_json(
        json, len(json), max_frame_size, ctypes.byref(frames), ctypes.byref(sizes),
        ctypes.byref(count), ctypes.byref(error)
    )
    try:
        why = _text(error.value)
        if not made:
            return None, why
        lengths = ctypes.cast(sizes, _size_p)[: count.value]
        out = []
        at = frames.value or 0
        for length in lengths:
            out.append(ctypes.string_at(at, length))
            at += length
        return out, why
    finally:
        _lib.corvex_json_free(frames)
        _lib.corvex_json_free(sizes)


# Room for the block of any message of a few frames; a larger one grows it.
_BLOCK_ROOM = 1 << 16


class Capture:
    """A capture pipeline of the library, released with the object. Its two calls made
    once a frame and once a message, add and take, pass arguments that ctypes need not
    convert (its own typed values, set in place), since converting them through argtypes
    costs twice the call; the functions they call are bound for that without argtypes, by
    a CDLL of their own."""

    def __init__(self, max_pending: int = 0, max_pending_bytes: int = 0,
                 max_age_us: int = 0) -> None:
        limits = CaptureLimits(max_pending, max_pending_bytes, max_age_us)
        self._handle = _lib.corvex_capture_new(ctypes.byref(limits))
        if not self._handle:
            raise MemoryError("no room for a capture pipeline")
        self.add = self._adder()
        self.take = self._taker()

    def _adder(self) -> Callable[[bytes, int, int, int, int], int]:
        """add(frame, original_size, seconds, microseconds, link_type): how many messages
        the frame completed or caused to be given up. The link type, a 16-bit number in
        every capture file, travels as the C int that ctypes passes for a Python int."""
        add = _untyped.corvex_capture_add
        handle = ctypes.c_void_p(self._handle)
        captured, original = ctypes.c_size_t(), ctypes.c_size_t()
        seconds, fraction = ctypes.c_int64(), ctypes.c_uint32()

        def adder(frame: bytes, original_size: int, frame_seconds: int, microseconds: int,
                  link_type: int) -> int:
            captured.value = len(frame)
            original.value = original_size
            seconds.value = frame_seconds
            fraction.value = microseconds
            return add(handle, frame, captured, original, seconds, fraction, link_type)

        return adder

    def _taker(self) -> Callable[[], bytes]:
        """take(): the block of the next message of the last call (a CaptureBlock and its
        parts), copied once into bytes of Python's; there must be one."""
        next_block = _untyped.corvex_capture_next_block
        handle = ctypes.c_void_p(self._handle)
        room = ctypes.create_string_buffer(_BLOCK_ROOM)
        at, capacity = ctypes.c_void_p(ctypes.addressof(room)), ctypes.c_size_t(len(room))

        room_size = len(room)

        def take() -> bytes:
            nonlocal room, room_size
            size = next_block(handle, at, capacity)
            if size > room_size:
                room, room_size = ctypes.create_string_buffer(size), size
                at.value, capacity.value = ctypes.addressof(room), size
                size = next_block(handle, at, capacity)
            return room[:size]

        return take

    def __del__(self) -> None:
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            _lib.corvex_capture_free(handle)

    def finish(self) -> int:
        return _lib.corvex_capture_finish(self._handle)


def validate(cmdu: bytes, profile: int) -> Tuple[bool, str]:
    """Whether a message keeps the rules of a profile, and the rules it breaks."""
    report = ctypes.c_void_p()
    kept = _lib.corvex_cmdu_validate(cmdu, len(cmdu), profile, ctypes.byref(report))
    return bool(kept), _text(report.value)


def detect_profile(cmdu: bytes) -> Tuple[Optional[int], Optional[int], str]:
    """The profile a message keeps and its WSC form (None for none), and the rules of both
    profiles that it breaks when it keeps neither."""
    profile = ctypes.c_uint8()
    mode = ctypes.c_uint8()
    report = ctypes.c_void_p()
    found = _lib.corvex_cmdu_detect_profile(
        cmdu, len(cmdu), ctypes.byref(profile), ctypes.byref(mode), ctypes.byref(report)
    )
    why = _text(report.value)
    if not found:
        return None, None, why
    return profile.value, (None if mode.value == 0xFF else mode.value), why


def analyse(messages, options: AnalysisOptions) -> bytes:
    """The JSON report of the analysis of (time, source, destination, data) in order."""
    analysis = _lib.corvex_analysis_new(ctypes.byref(options))
    if not analysis:
        raise MemoryError("the analysis could not be made")
    try:
        for number, (time, source, destination, data) in enumerate(messages, 1):
            if len(data) < 8:
                continue
            seconds = int(time // 1)
            m = AnalysisMessage(
                number, seconds, int(round((time - seconds) * 1e6)) % 1000000, source,
                destination, int.from_bytes(data[2:4], "big"), int.from_bytes(data[4:6], "big"),
                data[8:], len(data) - 8)
            _lib.corvex_analysis_add(analysis, ctypes.byref(m))
        _lib.corvex_analysis_finish(analysis)
        report = _take(_lib.corvex_analysis_json(analysis, 7))
        if report is None:
            raise MemoryError("the report could not be made")
        return report
    finally:
        _lib.corvex_analysis_free(analysis)


def tlv_type_name(code: int) -> Optional[str]:
    name = _lib.corvex_tlv_type_name(code)
    return None if name is None else name.decode("ascii")


def tlv_type_from_name(name: bytes) -> Optional[int]:
    code = ctypes.c_uint8()
    return code.value if _lib.corvex_tlv_type_from_name(name, len(name), ctypes.byref(code)) else None


def cmdu_type_name(code: int) -> Optional[str]:
    name = _lib.corvex_cmdu_type_name(code)
    return None if name is None else name.decode("ascii")


def cmdu_type_from_name(name: bytes) -> Optional[int]:
    code = ctypes.c_uint16()
    found = _lib.corvex_cmdu_type_from_name(name, len(name), ctypes.byref(code))
    return code.value if found else None
