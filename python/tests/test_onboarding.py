"""A whole onboarding exchange of a profile-2 agent, crafted as dicts: the search and the
controller's answer, then the WSC exchange (M1 from the agent, M2 from the controller)."""

import pytest

import corvex
from support import AGENT, AGENT_RADIO, CONTROLLER

PROFILE_2 = {"tlv_type": 0xB3, "profile": 2}
# WSC frames of a version, a message type and a UUID, and an M2's encrypted settings.
M1 = {"tlv_type": 0x11, "wsc_frame": "104a000110" "1022000104" "10470010" + "0b" * 16}
M2 = {"tlv_type": 0x11, "wsc_frame": "104a000110" "1022000105" "10180010" + "0c" * 16}

SEARCH = {
    "message_type": corvex.cmdu_type("CMDU_TYPE_AP_AUTOCONFIGURATION_SEARCH"),
    "mid": 0x0101,
    "relay": True,
    "tlvs": [
        {"tlv_type": 0x01, "al_mac_address": AGENT},
        {"tlv_type": 0x0D, "role": 0},
        {"tlv_type": 0x0E, "freq_band": 1},
        {"tlv_type": 0x80, "supported_services": [{"service": 1}]},
        {"tlv_type": 0x81, "service": "00"},
        PROFILE_2,
    ],
}
RESPONSE = {
    "message_type": corvex.cmdu_type("CMDU_TYPE_AP_AUTOCONFIGURATION_RESPONSE"),
    "mid": 0x0101,
    "tlvs": [
        {"tlv_type": 0x0F, "role": 0},
        {"tlv_type": 0x10, "freq_band": 1},
        {"tlv_type": 0x80, "supported_services": [{"service": 0}]},
        PROFILE_2,
    ],
}
WSC_M1 = {
    "message_type": corvex.cmdu_type("CMDU_TYPE_AP_AUTOCONFIGURATION_WSC"),
    "mid": 0x0102,
    "tlvs": [
        {"tlv_type": 0x85, "radio_id": AGENT_RADIO, "max_bss_nr": 4, "operating_class": [
            {"op_class": 115, "max_tx_power": 23, "channel": []},
            {"op_class": 128, "max_tx_power": 23, "channel": [58]},
        ]},
        M1,
        {"tlv_type": 0xB4, "reserved": 0, "byte_counter": 1, "max_vids": 2},
        {"tlv_type": 0xBE, "radio_id": AGENT_RADIO, "combined_front_back": 0,
         "combined_p1_p2": 0},
    ],
}
WSC_M2 = {
    "message_type": corvex.cmdu_type("CMDU_TYPE_AP_AUTOCONFIGURATION_WSC"),
    "mid": 0x0102,
    "tlvs": [
        {"tlv_type": 0x82, "radio_id": AGENT_RADIO},
        M2,
        dict(M2, wsc_frame=M2["wsc_frame"][:-32] + "0d" * 16),
        {"tlv_type": 0xB5, "primary_vid": 10, "pcp": 3},
        {"tlv_type": 0xB6, "data": [{"ssid": "home", "vid": 10}, {"ssid": "guest", "vid": 20}]},
    ],
}

EXCHANGE = [  # sender, message, WSC form
    (AGENT, SEARCH, None),
    (CONTROLLER, RESPONSE, None),
    (AGENT, WSC_M1, "agent"),
    (CONTROLLER, WSC_M2, "controller"),
]


def without_names(tlv):
    """The fields of a TLV as sent: its type's name, its values' names and the view of a WSC
    frame are the library's."""
    def fields(value):
        if isinstance(value, dict):
            return {k: fields(v) for k, v in value.items()
                    if k not in ("tlv_name", "wsc_attributes")
                    and not k.endswith(("/name", "/names"))}
        if isinstance(value, list):
            return [fields(v) for v in value]
        return value
    return fields(tlv)


@pytest.mark.parametrize("sender, message, form", EXCHANGE, ids=["search", "response", "m1", "m2"])
def test_each_message_of_the_onboarding_keeps_profile_2(sender, message, form):
    frames = corvex.encode_cmdu(message)
    assert len(frames) == 1
    received = corvex.decode_cmdu(frames[0])

    assert corvex.validate(received, 2) == corvex.Verdict(True)
    assert corvex.validate(frames[0], 2)
    assert corvex.detect_profile(received) == corvex.Detection(2, form)
    # What was sent is what arrives, named.
    assert received["message_name"] == corvex.cmdu_name(message["message_type"])
    assert received["relay"] is message.get("relay", False)
    # The WSC frames come with a view of their attributes, which encoding ignores.
    assert [without_names(t) for t in received["tlvs"]] == message["tlvs"]
    shown = [a["value_name"] for t in received["tlvs"] for a in t.get("wsc_attributes", [])
             if a.get("name") == "message_type"]
    assert shown == {None: [], "agent": ["M1"], "controller": ["M2", "M2"]}[form]
    assert corvex.encode_cmdu(received) == frames
    assert [t["tlv_name"] for t in received["tlvs"]] == \
        [corvex.tlv_name(t["tlv_type"]) for t in message["tlvs"]]


def test_profile_1_rules_refuse_the_profile_2_search():
    verdict = corvex.validate(SEARCH, 1)
    assert not verdict
    assert verdict.broken == (
        "profile 1: 0xB3 MAP_TLV_MULTIAP_PROFILE not listed for this message, seen 1 time",)


def test_an_m1_without_its_profile_2_capabilities_is_a_profile_1_m1():
    m1 = dict(WSC_M1, tlvs=[t for t in WSC_M1["tlvs"] if t["tlv_type"] != 0xBE])
    assert corvex.detect_profile(m1) == corvex.Detection(1, "agent")
    verdict = corvex.validate(m1, 2)
    assert not verdict
    assert ("profile 2 agent form: 0xBE MAP_TLV_AP_RADIO_ADV_CAPABILITY wanted once, "
            "seen 0 times") in verdict.broken


def test_an_m2_for_no_radio_keeps_neither_profile():
    m2 = dict(WSC_M2, tlvs=WSC_M2["tlvs"][1:])
    detection = corvex.detect_profile(m2)
    assert not detection
    assert detection.profile is None
    assert ("profile 1 controller form: 0x82 MAP_TLV_AP_RADIO_IDENTIFIER wanted once, "
            "seen 0 times") in detection.broken
    assert ("profile 2 controller form: 0x82 MAP_TLV_AP_RADIO_IDENTIFIER wanted once, "
            "seen 0 times") in detection.broken


DISCOVERY = {
    "message_type": corvex.cmdu_type("CMDU_TYPE_TOPOLOGY_DISCOVERY"),
    "mid": 1,
    "tlvs": [
        {"tlv_type": 0x01, "al_mac_address": AGENT},
        {"tlv_type": 0x02, "mac_address": AGENT_RADIO},
    ],
}


def test_a_topology_discovery_keeps_its_1905_rules_and_no_profile_has_any():
    assert corvex.validate(DISCOVERY, 0) == corvex.Verdict(True)
    assert not corvex.validate(DISCOVERY, 1)
    verdict = corvex.validate(dict(DISCOVERY, tlvs=DISCOVERY["tlvs"][:1]), 0)
    assert verdict.broken == (
        "1905.1: 0x02 TLV_TYPE_MAC_ADDRESS_TYPE wanted once, seen 0 times",)
    shown = corvex.decode_cmdu(corvex.encode_cmdu(DISCOVERY)[0])
    assert shown["message_name"] == "CMDU_TYPE_TOPOLOGY_DISCOVERY"
    assert shown["tlvs"][1] == dict(DISCOVERY["tlvs"][1], tlv_name="TLV_TYPE_MAC_ADDRESS_TYPE")
