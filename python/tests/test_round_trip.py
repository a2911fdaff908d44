"""Wire bytes to dicts and back, over every message of the bundled capture and over messages
cut into fragments."""

import pytest

import corvex
from support import AGENT, CAPTURE, CONTROLLER, ethernet, pcap, wire_tlvs

MESSAGES = list(corvex.read_capture(CAPTURE))


def test_the_bundled_capture_holds_tlvs():
    # Guards the tests below against passing over an empty capture.
    assert any(wire_tlvs(m.data) for m in MESSAGES)


@pytest.mark.parametrize("message", MESSAGES, ids=lambda m: f"{m.source}-{m.data[4:6].hex()}")
def test_every_tlv_of_the_capture_goes_to_its_dict_and_back_to_its_bytes(message):
    shown = message.cmdu["tlvs"]
    wire = wire_tlvs(message.data)
    assert [corvex.encode_tlv(tlv) for tlv in shown] == wire
    for tlv, bytes_ in zip(shown, wire):
        if "raw" in tlv:
            # Kept as it came, with the reason it does not decode.
            with pytest.raises(corvex.DecodeError, match=f"^{tlv['error']}$"):
                corvex.decode_tlv(bytes_)
        else:
            assert corvex.decode_tlv(bytes_) == tlv


@pytest.mark.parametrize("message", MESSAGES, ids=lambda m: f"{m.source}-{m.data[4:6].hex()}")
def test_every_message_of_the_capture_encodes_to_the_bytes_it_came_in(message):
    assert corvex.encode_cmdu(message.cmdu, max_frame_size=len(message.data)) == [message.data]


def test_a_message_cut_into_frames_comes_back_whole_through_a_capture(tmp_path):
    wsc = {"tlv_type": 0x11, "wsc_frame": "a5" * 500}
    message = {
        "message_version": 0,
        "message_type": 0x0009,
        "message_name": "CMDU_TYPE_AP_AUTOCONFIGURATION_WSC",
        "mid": 0x1234,
        "relay": False,
        "tlvs": [
            {"tlv_type": 0x82, "tlv_name": "MAP_TLV_AP_RADIO_IDENTIFIER", "radio_id": AGENT},
            *[dict(wsc, tlv_name="TLV_TYPE_WSC") for _ in range(5)],
        ],
    }
    frames = corvex.encode_cmdu(message, max_frame_size=1100)

    assert [f[6] for f in frames] == list(range(len(frames))) and len(frames) > 1
    assert all(len(f) <= 1100 for f in frames)
    assert [f[7] & 0x80 for f in frames] == [0] * (len(frames) - 1) + [0x80]
    assert frames[-1].endswith(b"\x00\x00\x00")

    # Sent out of order, between the fragments of another sender that uses the same mid.
    other = corvex.encode_cmdu(dict(message, tlvs=message["tlvs"][:3]), max_frame_size=600)
    order = [ethernet(AGENT, CONTROLLER, frames[1]), ethernet(CONTROLLER, AGENT, other[0]),
             ethernet(AGENT, CONTROLLER, frames[0]), ethernet(CONTROLLER, AGENT, other[1])]
    order += [ethernet(AGENT, CONTROLLER, f) for f in frames[2:]]
    path = tmp_path / "fragments.pcap"
    path.write_bytes(pcap(order))

    received = {m.source: m.cmdu for m in corvex.read_capture(path)}
    for cmdu in received.values():
        for tlv in cmdu["tlvs"]:
            tlv.pop("wsc_attributes", None)  # a view of the frame beside its bytes
    assert received == {CONTROLLER: message, AGENT: dict(message, tlvs=message["tlvs"][:3])}


def test_a_tlv_larger_than_a_frame_is_refused_by_its_index_unless_jumbo_frames_carry_it():
    big = {"tlv_type": 0x11, "wsc_frame": "00" * 2000}
    small = {"tlv_type": 0x82, "radio_id": AGENT}
    message = {"message_type": 0x0009, "mid": 1, "tlvs": [small, big, small]}
    with pytest.raises(corvex.EncodeError, match=r"^tlvs\[1\]: TLV type 17 takes 2003 bytes"):
        corvex.encode_cmdu(message)
    frames = corvex.encode_cmdu(message, max_frame_size=2100, jumbo=True)
    assert [len(f) for f in frames] == [8 + 9 + 2003 + 9 + 3]
