"""Type names both ways, as the decoded dicts carry them."""

import pytest

import corvex

TLVS = [(0x00, "TLV_TYPE_END_OF_MESSAGE"), (0x11, "TLV_TYPE_WSC"),
        (0x9B, "MAP_TLV_STEERING_REQUEST"), (0xD0, "MAP_TLV_BACKHAUL_BSS_CONFIG"),
        # beyond the core
        (0x02, "TLV_TYPE_MAC_ADDRESS_TYPE"), (0x1E, "TLV_TYPE_L2_NEIGHBOR_DEVICE")]
MESSAGES = [(0x0001, "CMDU_TYPE_TOPOLOGY_NOTIFICATION"), (0x8000, "CMDU_1905_ACK"),
            (0x0009, "CMDU_TYPE_AP_AUTOCONFIGURATION_WSC"), (0x8033, "CMDU_FAILED_CONNECTION"),
            # beyond the core
            (0x0000, "CMDU_TYPE_TOPOLOGY_DISCOVERY"), (0x8049, "CMDU_AVAILABLE_SPECTRUM_INQUIRY")]


@pytest.mark.parametrize("code, name", TLVS)
def test_tlv_types_and_names_go_both_ways(code, name):
    assert (corvex.tlv_name(code), corvex.tlv_type(name)) == (name, code)


@pytest.mark.parametrize("code, name", MESSAGES)
def test_message_types_and_names_go_both_ways(code, name):
    assert (corvex.cmdu_name(code), corvex.cmdu_type(name)) == (name, code)


def test_every_tlv_name_leads_back_to_its_type_and_unsupported_types_have_none():
    named = {}
    for code in range(256):
        try:
            named[code] = corvex.tlv_name(code)
        except ValueError:
            continue
    assert {0x05, 0x1F, 0x7F, 0xDE, 0xE3, 0xE6, 0xEA, 0xFF}.isdisjoint(named)
    assert {corvex.tlv_type(name): name for name in named.values()} == named


@pytest.mark.parametrize("name", ["cmdu_tunneled", "CMDU_TUNNELED ", "", "TLV_TYPE_WSC"])
def test_only_whole_message_names_are_names(name):
    with pytest.raises(ValueError):
        corvex.cmdu_type(name)


def test_a_type_is_taken_by_its_name_wherever_its_code_goes():
    by_code = {"message_type": 2, "mid": 7, "tlvs": [{"tlv_type": 0xB3, "profile": 2}]}
    by_name = {"message_type": "CMDU_TYPE_TOPOLOGY_QUERY", "mid": 7,
               "tlvs": [{"tlv_type": "MAP_TLV_MULTIAP_PROFILE", "profile": 2}]}
    assert corvex.encode_cmdu(by_name) == corvex.encode_cmdu(by_code)
    assert corvex.encode_tlv(by_name["tlvs"][0]) == corvex.encode_tlv(by_code["tlvs"][0])


def test_values_are_named_beside_their_numbers_and_the_names_are_not_read_back():
    wire = bytes.fromhex("03001a" "02aabbccdd00" "01" "02aabbccdd01" "0105" "0a" "02aabbccdd02" "00012a00")
    tlv = corvex.decode_tlv(wire)
    interface = tlv["local_interfaces"][0]
    assert (interface["media_type"], interface["media_type/name"]) == \
        (0x0105, "IEEE 802.11ac (5 GHz)")
    interface["media_type/name"] = "anything at all"
    assert corvex.encode_tlv(tlv) == wire
