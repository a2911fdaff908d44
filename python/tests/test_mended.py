"""Behaviours of the JSON library that Python users first found wanting, kept as they
were mended."""

import pytest

import corvex
from support import AGENT_RADIO, STATION, TARGET_BSSID, mac


def btm_report(status: int, target: str | None) -> bytes:
    wire = mac(AGENT_RADIO) + mac(STATION) + bytes((status,)) + (mac(target) if target else b"")
    return bytes((0x9C, 0, len(wire))) + wire


# The two forms standard agents send: the target with an accepting status, none otherwise.
# A rejecting report without one shows the zero target this codec would send for it.
@pytest.mark.parametrize("status, target, shown", [
    (0, TARGET_BSSID, TARGET_BSSID),
    (0, None, None),
    (5, None, "00:00:00:00:00:00"),
    (5, TARGET_BSSID, TARGET_BSSID),
], ids=["accepted", "accepted-bare", "refused", "refused-with-target"])
def test_a_btm_report_dict_shows_the_target_its_bytes_carry(status, target, shown):
    assert corvex.decode_tlv(btm_report(status, target)).get("target_bssid") == shown


def test_a_tunneled_tlv_with_an_empty_frame_body_is_refused():
    with pytest.raises(corvex.EncodeError, match="does not decode: Empty tlv"):
        corvex.encode_tlv({"tlv_type": 0xC2, "frame_body": ""})
