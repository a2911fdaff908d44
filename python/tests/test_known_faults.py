"""Faults of libcorvex-json found from Python, pinned until they are mended: each test
states the sound behaviour and is expected to fail until then."""

import pytest

import corvex
from support import AGENT_RADIO, STATION, TARGET_BSSID, mac


@pytest.mark.xfail(strict=True, reason="the dict of a BTM report shows a target BSSID by "
                   "its status, while the decoder takes one whenever the value holds it")
@pytest.mark.parametrize("status, target", [(0, TARGET_BSSID), (5, None)],
                         ids=["accepted", "refused"])
def test_a_btm_report_dict_shows_the_target_its_bytes_carry(status, target):
    # The two forms standard agents send: the target with an accepting status, none otherwise.
    wire = mac(AGENT_RADIO) + mac(STATION) + bytes((status,)) + (mac(target) if target else b"")
    tlv = bytes((0x9C, 0, len(wire))) + wire
    assert corvex.decode_tlv(tlv).get("target_bssid") == target


@pytest.mark.xfail(strict=True, reason="an empty 0xC2 frame body encodes to a TLV the "
                   "decoder refuses")
def test_a_tunneled_tlv_that_encodes_decodes():
    tlv = {"tlv_type": 0xC2, "frame_body": ""}
    try:
        wire = corvex.encode_tlv(tlv)
    except corvex.EncodeError:
        return
    assert corvex.decode_tlv(wire)["frame_body"] == ""
