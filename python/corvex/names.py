"""TLV and message type names, both ways. They are the names the decoded dicts carry
("tlv_name", "message_name"), looked up in the library, which matches a name exactly as
written."""

from __future__ import annotations

from typing import Optional

from . import _library


def _code(value: int, highest: int, what: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"a {what} type is an int, not {type(value).__name__}")
    if not 0 <= value <= highest:
        raise ValueError(f"{value} is not a {what} type (0 to {highest})")
    return value


def _name(value: str, what: str) -> bytes:
    if not isinstance(value, str):
        raise TypeError(f"a {what} type's name is a str, not {type(value).__name__}")
    return value.encode("utf-8", "surrogatepass")


def tlv_name(code: int) -> str:
    """The constant name of a TLV type ("TLV_TYPE_AL_MAC_ADDRESS_TYPE" for 1). Raises
    ValueError for a type the codec does not support."""
    name = _library.tlv_type_name(_code(code, 0xFF, "TLV"))
    if name is None:
        raise ValueError(f"0x{code:02x} is not a supported TLV type")
    return name


def tlv_type(name: str) -> int:
    """The TLV type a constant name stands for; ValueError for any other text."""
    code: Optional[int] = _library.tlv_type_from_name(_name(name, "TLV"))
    if code is None:
        raise ValueError(f"{name!r} is not the name of a TLV type")
    return code


def cmdu_name(code: int) -> str:
    """The constant name of a message type ("CMDU_TYPE_TOPOLOGY_QUERY" for 2). Raises
    ValueError for a type the codec does not support."""
    name = _library.cmdu_type_name(_code(code, 0xFFFF, "message"))
    if name is None:
        raise ValueError(f"0x{code:04x} is not a supported message type")
    return name


def cmdu_type(name: str) -> int:
    """The message type a constant name stands for; ValueError for any other text."""
    code: Optional[int] = _library.cmdu_type_from_name(_name(name, "message"))
    if code is None:
        raise ValueError(f"{name!r} is not the name of a message type")
    return code
