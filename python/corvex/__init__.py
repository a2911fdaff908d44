"""corvex: IEEE 1905.1 and Wi-Fi Multi-AP (profiles 1 and 2) messages in Python, over
libcorvex-json. TLVs and messages go between wire bytes and dicts that are exactly the
library's JSON; messages are checked against the rules of each profile; captures are
read with their fragments joined.

    >>> import corvex
    >>> corvex.decode_tlv(bytes.fromhex("0e000101"))  # doctest: +NORMALIZE_WHITESPACE
    {'tlv_type': 14, 'tlv_name': 'TLV_TYPE_AUTOCONFIG_FREQ_BAND', 'freq_band': 1,
     'freq_band/name': '802.11 5 GHz'}
    >>> corvex.encode_tlv({"tlv_type": 14, "freq_band": 1}).hex()
    '0e000101'
"""

from ._library import path as library_path
from ._version import version as __version__
from .analysis import analyse
from .capture import Fragment, Message, Note, read_capture
from .codec import (
    Detection,
    Verdict,
    decode_cmdu,
    decode_tlv,
    detect_profile,
    encode_cmdu,
    encode_tlv,
    validate,
)
from .errors import CaptureError, DecodeError, EncodeError, Error
from .names import cmdu_name, cmdu_type, tlv_name, tlv_type

__all__ = [
    "analyse",
    "CaptureError",
    "DecodeError",
    "Detection",
    "EncodeError",
    "Error",
    "Fragment",
    "Message",
    "Note",
    "Verdict",
    "cmdu_name",
    "cmdu_type",
    "decode_cmdu",
    "decode_tlv",
    "detect_profile",
    "encode_cmdu",
    "encode_tlv",
    "library_path",
    "read_capture",
    "tlv_name",
    "tlv_type",
    "validate",
]
