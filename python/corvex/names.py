"""TLV and message type names, both ways. They are the names the decoded dicts carry
("tlv_name", "message_name"), taken from the JSON library itself, which names a type
without printing anything for the types it does not know."""

from __future__ import annotations

import functools
import json
from typing import Dict, Optional

from . import _library


def _code(value: int, highest: int, what: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"a {what} type is an int, not {type(value).__name__}")
    if not 0 <= value <= highest:
        raise ValueError(f"{value} is not a {what} type (0 to {highest})")
    return value


def _name(value: str, what: str) -> str:
    if not isinstance(value, str):
        raise TypeError(f"a {what} type's name is a str, not {type(value).__name__}")
    return value


def _shown_name(text: Optional[bytes], key: str) -> Optional[str]:
    # Only the few codes that have a name are parsed.
    if text is None or key.encode() not in text:
        return None
    name = json.loads(text).get(key)
    return name if isinstance(name, str) else None


@functools.lru_cache(maxsize=None)
def _tlv_names() -> Dict[int, str]:
    names = {}
    for code in range(256):
        text, _ = _library.tlv_to_json(bytes((code, 0, 0)))
        name = _shown_name(text, "tlv_name")
        if name is not None:
            names[code] = name
    return names


def _message_name(code: int) -> Optional[str]:
    text, _ = _library.cmdu_to_json(bytes((0, 0, code >> 8, code & 0xFF, 0, 0, 0, 0x80)))
    return _shown_name(text, "message_name")


@functools.lru_cache(maxsize=None)
def _message_types() -> Dict[str, int]:
    # Built once, over every code a 16-bit type field can hold.
    types = {}
    for code in range(0x10000):
        name = _message_name(code)
        if name is not None:
            types[name] = code
    return types


def tlv_name(code: int) -> str:
    """The constant name of a TLV type ("TLV_TYPE_AL_MAC_ADDRESS_TYPE" for 1). Raises
    ValueError for a type the codec does not support."""
    name = _tlv_names().get(_code(code, 0xFF, "TLV"))
    if name is None:
        raise ValueError(f"0x{code:02x} is not a supported TLV type")
    return name


def tlv_type(name: str) -> int:
    """The TLV type a constant name stands for; ValueError for any other text."""
    _name(name, "TLV")
    for code, known in _tlv_names().items():
        if known == name:
            return code
    raise ValueError(f"{name!r} is not the name of a TLV type")


def cmdu_name(code: int) -> str:
    """The constant name of a message type ("CMDU_TYPE_TOPOLOGY_QUERY" for 2). Raises
    ValueError for a type the codec does not support."""
    name = _message_name(_code(code, 0xFFFF, "message"))
    if name is None:
        raise ValueError(f"0x{code:04x} is not a supported message type")
    return name


def cmdu_type(name: str) -> int:
    """The message type a constant name stands for; ValueError for any other text."""
    code = _message_types().get(name) if _name(name, "message") else None
    if code is None:
        raise ValueError(f"{name!r} is not the name of a message type")
    return code
