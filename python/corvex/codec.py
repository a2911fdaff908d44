"""TLVs and messages between wire bytes and dicts, and the profile rules messages keep.

The dicts are exactly the JSON of libcorvex-json: a TLV is {"tlv_type", "tlv_name", then
one key per field}, a message {"message_version", "message_type", "message_name", "mid",
"relay", "tlvs"}. MAC addresses are "aa:bb:cc:dd:ee:ff", other byte runs hexadecimal
strings. Given to the library, any byte run (a MAC address too) may also be `bytes`, and a
one-bit flag True or False."""

from __future__ import annotations

import ctypes
import json
from dataclasses import dataclass
from typing import Any, Dict, List, Mapping, Optional, Tuple, Union

from . import _library
from .errors import DecodeError, EncodeError

Bytes = Union[bytes, bytearray, memoryview]
Json = Dict[str, Any]
MessageOrBytes = Union[Mapping[str, Any], Bytes]

# Large enough that a whole message always fits one frame.
_ONE_FRAME = ctypes.c_size_t(-1).value
# A frame fills an Ethernet payload, or a jumbo frame's where the link carries them.
LARGEST_FRAME = 1500
JUMBO_FRAME = 9000
_FORMS = {0: "agent", 1: "controller"}


def _as_bytes(data: Bytes, what: str) -> bytes:
    if isinstance(data, bytes):
        return data
    if isinstance(data, (bytearray, memoryview)):
        return bytes(data)
    raise TypeError(f"{what} must be bytes, not {type(data).__name__}")


def _bytes_as_hex(value: Any) -> Any:
    # Bytes travel as the library takes byte runs that are not text.
    if isinstance(value, (bytes, bytearray, memoryview)):
        return {"hex": bytes(value).hex()}
    raise TypeError(f"Object of type {type(value).__name__} is not JSON serializable")


def _as_json(value: Any) -> bytes:
    try:
        return json.dumps(value, allow_nan=False, default=_bytes_as_hex).encode()
    except RecursionError:
        # The library refuses nesting far shallower than Python's recursion limit.
        raise EncodeError("nested too deeply to be a TLV or message") from None
    except (TypeError, ValueError) as e:
        # Python values that JSON cannot spell (sets, NaN, cycles) are refused here, before
        # the library sees them.
        raise EncodeError(str(e)) from None


def decode_tlv(tlv: Bytes) -> Json:
    """The dict of one wire TLV (type, 16-bit length, value); bytes after its declared
    length are ignored. Raises DecodeError with the codec's reason when the bytes hold no
    whole TLV or the TLV does not decode."""
    text, why = _library.tlv_to_json(_as_bytes(tlv, "a TLV"))
    if text is None:
        raise DecodeError(why)
    shown: Json = json.loads(text)
    if "raw" in shown and "error" in shown:
        raise DecodeError(shown["error"])
    return shown


def encode_tlv(tlv: Mapping[str, Any]) -> bytes:
    """The wire bytes of a TLV's dict. A dict of the form {"tlv_type", "raw"} is sent as
    it stands. Raises EncodeError naming the field that is missing, of the wrong kind, out
    of range or unknown ("local_interfaces[1].media_type: 70000 does not fit u16")."""
    wire, why = _library.tlv_from_json(_as_json(tlv))
    if wire is None:
        raise EncodeError(why)
    return wire


def decode_cmdu(cmdu: Bytes) -> Json:
    """The dict of a whole message: its 8-byte 1905.1 header, then its TLVs up to End of
    message. A TLV that does not decode is kept in the form {"tlv_type", "raw", "error"};
    a last TLV cut short by the end of the bytes is left out and described under "cut"."""
    text, why = _library.cmdu_to_json(_as_bytes(cmdu, "a message"))
    if text is None:
        raise DecodeError(why)
    shown: Json = json.loads(text)
    return shown


def _frames(cmdu: Mapping[str, Any], max_frame_size: int) -> List[bytes]:
    frames, why = _library.cmdu_from_json(_as_json(cmdu), max_frame_size)
    if frames is None:
        raise EncodeError(why)
    return frames


def encode_cmdu(
    cmdu: Mapping[str, Any], max_frame_size: int = LARGEST_FRAME, jumbo: bool = False
) -> List[bytes]:
    """The frames (1905.1 header and whole TLVs, no Ethernet header) that carry a message's
    dict, cut at TLV boundaries so that none exceeds max_frame_size bytes (at most 1500, or
    9000 with jumbo=True); the last has the last-fragment flag and ends with End of message.
    Raises EncodeError for a TLV that does not fit a frame, naming it, and for a frame size
    too small to carry a TLV."""
    if not isinstance(max_frame_size, int) or isinstance(max_frame_size, bool):
        raise TypeError("max_frame_size must be an int")
    largest = JUMBO_FRAME if jumbo else LARGEST_FRAME
    if max_frame_size <= 0:
        raise ValueError(f"max_frame_size must be positive, not {max_frame_size}")
    if max_frame_size > largest:
        raise ValueError(
            f"max_frame_size {max_frame_size} is above {largest}"
            + ("" if jumbo else "; pass jumbo=True for jumbo frames (up to 9000)")
        )
    return _frames(cmdu, max_frame_size)


def _wire(message: MessageOrBytes) -> bytes:
    if isinstance(message, (bytes, bytearray, memoryview)):
        return bytes(message)
    return _frames(message, _ONE_FRAME)[0]


def _lines(report: str) -> Tuple[str, ...]:
    return tuple(line for line in report.splitlines() if line)


@dataclass(frozen=True)
class Verdict:
    """Whether a message keeps the rules of a profile; true when it does. `broken` lists
    the rules it breaks, one a line ("profile 2: 0xB3 MAP_TLV_MULTIAP_PROFILE wanted once,
    seen 0 times")."""

    ok: bool
    broken: Tuple[str, ...] = ()

    def __bool__(self) -> bool:
        return self.ok


@dataclass(frozen=True)
class Detection:
    """The Multi-AP profile a message keeps (1 when it keeps both; None when neither) and,
    for the autoconfiguration WSC message, its form: "agent" or "controller". When it keeps
    neither profile, `broken` lists the rules of both that it breaks."""

    profile: Optional[int]
    form: Optional[str] = None
    broken: Tuple[str, ...] = ()

    def __bool__(self) -> bool:
        return self.profile is not None


def validate(message: MessageOrBytes, profile: int) -> Verdict:
    """Whether a message, as a dict or as its wire bytes, keeps the rules of its type under
    Multi-AP profile 1 or 2, or with profile 0 the 1905.1 rules of a base message (topology
    discovery, vendor specific, link metrics, ...). Raises EncodeError for a dict that does
    not encode."""
    if isinstance(profile, bool) or not isinstance(profile, int) or profile not in (0, 1, 2):
        raise ValueError(f"profile must be 0, 1 or 2, not {profile!r}")
    kept, report = _library.validate(_wire(message), profile)
    return Verdict(kept, _lines(report))


def detect_profile(message: MessageOrBytes) -> Detection:
    """The profile whose rules a message, as a dict or as its wire bytes, keeps."""
    profile, mode, report = _library.detect_profile(_wire(message))
    return Detection(profile, None if mode is None else _FORMS.get(mode), _lines(report))
