"""Whatever bytes or dicts come in, the answer is a result or an exception carrying the
codec's reason: never a crash, never an exception of another kind."""

import random
import re

import pytest

import corvex
from support import AGENT, CAPTURE, ROOT, wire_tlvs

def _nested(depth):
    """A dict under `depth` levels of lists."""
    value = {"tlv_type": 1}
    for _ in range(depth):
        value = [value]
    return {"tlv_type": 1, "al_mac_address": value}


TLV = corvex.encode_tlv
CMDU = corvex.encode_cmdu
EMPTY_QUERY = {"message_type": 2, "mid": 1, "tlvs": []}

REFUSALS = [
    # bytes that hold no TLV or message
    (corvex.decode_tlv, (b"",), corvex.DecodeError, "shorter than a TLV header (3 bytes)"),
    (corvex.decode_tlv, (b"\x01\x00\x06\x01",), corvex.DecodeError,
     "declares 6 bytes of value, 1 follow"),
    (corvex.decode_tlv, (bytes.fromhex("01000502aabbccdd"),), corvex.DecodeError,
     "declared length 5, the format takes exactly 6"),
    (corvex.decode_tlv, (bytes.fromhex("8000020501"),), corvex.DecodeError,
     "value ends at byte 2, field `supported_services` needs 4 more"),
    (corvex.decode_tlv, (bytes.fromhex("8b0000"),), corvex.DecodeError, "Empty tlv"),
    (corvex.decode_tlv, (bytes.fromhex("de0000"),), corvex.DecodeError,
     "unknown TLV type 0xde"),
    (corvex.decode_tlv, ("010006",), TypeError, "a TLV must be bytes, not str"),
    (corvex.decode_cmdu, (bytes(7),), corvex.DecodeError,
     "shorter than a 1905.1 message header (8 bytes)"),
    (corvex.decode_cmdu, (None,), TypeError, "a message must be bytes, not NoneType"),
    # missing fields, wrong kinds
    (TLV, ({"tlv_type": 1},), corvex.EncodeError, "al_mac_address: missing"),
    (TLV, ({"al_mac_address": AGENT},), corvex.EncodeError, "tlv_type: missing"),
    (TLV, ({"tlv_type": 1, "al_mac_address": 5},), corvex.EncodeError,
     "al_mac_address: expected a MAC address, got a number"),
    (TLV, ({"tlv_type": 1, "al_mac_address": "02:aa:bb:cc:dd"},), corvex.EncodeError,
     "al_mac_address: 5 bytes, not 6"),
    (TLV, ({"tlv_type": 1, "al_mac_address": "zz:aa:bb:cc:dd:01"},), corvex.EncodeError,
     'al_mac_address: "zz:aa:bb:cc:dd:01" is not a MAC address'),
    (TLV, ({"tlv_type": 1, "al_mac_address": bytes(5)},), corvex.EncodeError,
     "al_mac_address: 5 bytes, not 6"),
    (TLV, ({"tlv_type": 1, "al_mac_address": {1, 2}},), corvex.EncodeError,
     "Object of type set is not JSON serializable"),
    (TLV, ({"tlv_type": 0x11, "wsc_frame": "abc"},), corvex.EncodeError,
     'wsc_frame: "abc" is not hexadecimal'),
    (TLV, ({"tlv_type": 0x0E, "freq_band": None},), corvex.EncodeError,
     "freq_band: expected a number, got null"),
    (TLV, ({"tlv_type": 0x0E, "freq_band": True},), corvex.EncodeError,
     "freq_band: expected a number, got a boolean"),
    (TLV, ({"tlv_type": "1"},), corvex.EncodeError,
     'tlv_type: "1" is not a TLV type (0 to 255)'),
    (TLV, ({"tlv_type": 0x80, "supported_services": {"service": 1}},), corvex.EncodeError,
     "supported_services: expected an array"),
    (TLV, ({"tlv_type": 0x80, "supported_services": [{"service": 1}, 1]},), corvex.EncodeError,
     "supported_services[1]: expected an object"),
    (TLV, ([1, 2],), corvex.EncodeError, "TLV: expected an object"),
    (CMDU, (dict(EMPTY_QUERY, relay="yes"),), corvex.EncodeError,
     'relay: expected true or false, got "yes"'),
    (CMDU, (dict(EMPTY_QUERY, tlvs={}),), corvex.EncodeError, "tlvs: expected an array"),
    (CMDU, ({"message_type": 2, "tlvs": []},), corvex.EncodeError, "mid: missing"),
    (CMDU, (dict(EMPTY_QUERY, tlvs=[{"tlv_type": 1}]),), corvex.EncodeError,
     "tlvs[0].al_mac_address: missing"),
    # values out of their range
    (TLV, ({"tlv_type": 256},), corvex.EncodeError, "tlv_type: 256 is not a TLV type (0 to 255)"),
    (TLV, ({"tlv_type": 0x80, "supported_services": [{"service": 1}, {"service": 300}]},),
     corvex.EncodeError, "supported_services[1].service: 300 does not fit u8"),
    (TLV, ({"tlv_type": 0x0E, "freq_band": -1},), corvex.EncodeError, "freq_band: -1 is negative"),
    (TLV, ({"tlv_type": 0x0E, "freq_band": 1.5},), corvex.EncodeError,
     "freq_band: 1.5 is not a whole number"),
    (TLV, ({"tlv_type": 0x0E, "freq_band": float("nan")},), corvex.EncodeError,
     "Out of range float values are not JSON compliant"),
    (TLV, ({"tlv_type": 0xB4, "reserved": 0, "byte_counter": 4, "max_vids": 1},),
     corvex.EncodeError, "byte_counter: 4 does not fit 2 bits"),
    (TLV, ({"tlv_type": 0x80, "supported_services": [{"service": 1}] * 256},),
     corvex.EncodeError, "supported_services: 256 entries, at most 255"),
    (TLV, ({"tlv_type": 0x11, "wsc_frame": "00" * 65533},), corvex.EncodeError,
     "TLV: does not encode: its value would exceed 65532 bytes"),
    (CMDU, (dict(EMPTY_QUERY, mid=70000),), corvex.EncodeError, "mid: 70000 does not fit u16"),
    (CMDU, (dict(EMPTY_QUERY, tlvs=[{"tlv_type": 0x11, "wsc_frame": "00" * 1000}] * 257),),
     corvex.EncodeError, "tlvs: the message needs 257 frames, at most 256 can carry one"),
    (CMDU, (EMPTY_QUERY, 0), ValueError, "max_frame_size must be positive, not 0"),
    (CMDU, (EMPTY_QUERY, 10), corvex.EncodeError,
     "max_frame_size: 10 is below the smallest frame, 11 bytes (the header and one TLV header)"),
    (CMDU, (EMPTY_QUERY, 1501), ValueError,
     "max_frame_size 1501 is above 1500; pass jumbo=True for jumbo frames (up to 9000)"),
    (CMDU, (EMPTY_QUERY, 9001, True), ValueError, "max_frame_size 9001 is above 9000"),
    (CMDU, (dict(EMPTY_QUERY, tlvs=[{"tlv_type": 1, "al_mac_address": AGENT}]), 16),
     corvex.EncodeError,
     "tlvs[0]: TLV type 1 takes 9 bytes, more than a frame of 16 holds after the 8-byte header"),
    # End of message is the message's own end: one among the TLVs would hide those after it
    (CMDU, (dict(EMPTY_QUERY, tlvs=[{"tlv_type": 0}, {"tlv_type": 1, "al_mac_address": AGENT}]),),
     corvex.EncodeError, "tlvs[0]: End of message inside tlvs; the message ends with one by itself"),
    (CMDU, (dict(EMPTY_QUERY, tlvs=[{"tlv_type": 1, "al_mac_address": AGENT},
                                    {"tlv_type": 0, "raw": ""}]),),
     corvex.EncodeError, "tlvs[1]: End of message inside tlvs; the message ends with one by itself"),
    # nesting: the library's bound, then Python's own recursion limit
    (TLV, ({"tlv_type": 1, "al_mac_address": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]},),
     corvex.EncodeError, "al_mac_address" + "[0]" * 31 + ": nested deeper than 32 levels"),
    (CMDU, (dict(EMPTY_QUERY, relay=[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]),),
     corvex.EncodeError, "relay" + "[0]" * 31 + ": nested deeper than 32 levels"),
    (TLV, (_nested(100_000),), corvex.EncodeError, "nested too deeply to be a TLV or message"),
    (CMDU, (dict(EMPTY_QUERY, tlvs=[_nested(100_000)]),), corvex.EncodeError,
     "nested too deeply to be a TLV or message"),
    (TLV, ({"tlv_type": 1, "tlv_name": "x" * 1000, "al_mac_address": AGENT},), corvex.EncodeError,
     'tlv_name: "' + "x" * 40 + '..." is not the name of type 1'),
    (corvex.validate, (EMPTY_QUERY, 3), ValueError, "profile must be 0, 1 or 2, not 3"),
    # keys that name nothing, names that do not match
    (TLV, ({"tlv_type": 1, "al_mac_address": AGENT, "al_mac": AGENT},), corvex.EncodeError,
     "al_mac: not a field of this record here"),
    (TLV, ({"tlv_type": 0x80, "supported_services": [{"service": 1, "kind": 2}]},),
     corvex.EncodeError, "supported_services[0].kind: not a field of this record here"),
    (TLV, ({"tlv_type": 1, "tlv_name": "TLV_TYPE_WSC", "al_mac_address": AGENT},),
     corvex.EncodeError, 'tlv_name: "TLV_TYPE_WSC" is not the name of type 1'),
    (TLV, ({"tlv_type": 0xDE},), corvex.EncodeError,
     'tlv_type: 222 is not a supported type; give its value as "raw"'),
    (TLV, ({(1, 2): 3},), corvex.EncodeError,
     "keys must be str, int, float, bool or None, not tuple"),
    (CMDU, (dict(EMPTY_QUERY, cut="x"),), corvex.EncodeError,
     "cut: not a field of this record here"),
    (CMDU, (dict(EMPTY_QUERY, message_name="CMDU_TYPE_TOPOLOGY_RESPONSE"),), corvex.EncodeError,
     'message_name: "CMDU_TYPE_TOPOLOGY_RESPONSE" is not the name of type 2'),
    (corvex.tlv_name, (0xDE,), ValueError, "0xde is not a supported TLV type"),
    (corvex.tlv_name, (256,), ValueError, "256 is not a TLV type (0 to 255)"),
    (corvex.tlv_type, ("TLV_TYPE_NOTHING",), ValueError,
     "'TLV_TYPE_NOTHING' is not the name of a TLV type"),
    (corvex.cmdu_name, (0x8034,), ValueError, "0x8034 is not a supported message type"),
    (corvex.cmdu_type, (None,), TypeError, "a message type's name is a str, not NoneType"),
]


@pytest.mark.parametrize("call, arguments, exception, message", REFUSALS,
                         ids=[r[3] for r in REFUSALS])
def test_refusals_carry_their_reason(call, arguments, exception, message):
    with pytest.raises(exception) as caught:
        call(*arguments)
    assert str(caught.value) == message


def test_bytes_and_booleans_stand_for_byte_runs_and_one_bit_flags():
    assert TLV({"tlv_type": 1, "al_mac_address": bytes.fromhex("02aabbccdd01")}) == TLV(
        {"tlv_type": 1, "al_mac_address": AGENT})
    assert TLV({"tlv_type": 0x11, "wsc_frame": bytearray(b"\x10\x4a")}) == bytes.fromhex(
        "110002104a")
    flags = {"tlv_type": 0xA1, "op_ch_metric_reporting": True,
             "non_op_ch_metric_reporting": False, "agent_init_rcpi_steering": True}
    assert TLV(flags) == bytes.fromhex("a10001a0")
    message = dict(EMPTY_QUERY, tlvs=[{"tlv_type": 1, "al_mac_address": memoryview(bytes(6))}])
    assert corvex.decode_cmdu(CMDU(message)[0])["tlvs"][0]["al_mac_address"] == "00:00:00:00:00:00"
    assert corvex.validate(message, 1).ok is False  # handed to the library through the same door


def test_bytes_that_are_not_a_message_are_judged_not_raised():
    assert corvex.validate(b"", 1) == corvex.Verdict(
        False, ("shorter than a 1905.1 message header (8 bytes)",))
    assert corvex.validate(dict(EMPTY_QUERY, message_type=4), 1) == corvex.Verdict(
        False, ("0x0004 is not a Multi-AP message type",))


def _mutations(wire: bytes, rng: random.Random):
    yield from (wire[:n] for n in range(len(wire)))
    for _ in range(40):
        changed = bytearray(wire)
        for _ in range(rng.randint(1, 3)):
            changed[rng.randrange(len(changed))] = rng.randrange(256)
        yield bytes(changed)


def test_damaged_tlvs_and_messages_decode_or_are_refused():
    rng = random.Random(1905)
    messages = [m.data for m in corvex.read_capture(CAPTURE)]
    tlvs = [t for m in messages for t in wire_tlvs(m)]
    for wire in tlvs:
        for damaged in _mutations(wire, rng):
            try:
                shown = corvex.decode_tlv(damaged)
                # Some values decode that the encoder refuses to send (a role without a
                # meaning); what it does send must come back as it was shown.
                sent = corvex.encode_tlv(shown)
            except (corvex.DecodeError, corvex.EncodeError):
                continue
            assert corvex.decode_tlv(sent) == shown
    for wire in messages:
        for damaged in _mutations(wire, rng):
            try:
                shown = corvex.decode_cmdu(damaged)
            except corvex.DecodeError:
                assert len(damaged) < 8
                continue
            assert shown["mid"] == int.from_bytes(damaged[4:6], "big")
            kept = [p for p in (1, 2) if corvex.validate(damaged, p)]
            assert corvex.detect_profile(damaged).profile == (kept[0] if kept else None)


HOSTILE_VALUES = [None, True, -1, 2**64, 1.5, "", "zz", "00:11", [], [{}], {}, {"hex": "0"}]

# The hand-written fuzz seeds, named by type ("85-0"), hold valid TLVs of every supported
# type; the rest of the corpus is what fuzzing found.
SEEDS = sorted(p for p in (ROOT / "fuzz" / "corpus" / "tlv").glob("??-?"))


def _seed(path):
    return pytest.param(path, id=path.name)


def _supported(code):
    try:
        return bool(corvex.tlv_name(code))
    except ValueError:
        return False


def test_the_seeds_hold_every_supported_type():
    shown = {corvex.decode_tlv(p.read_bytes())["tlv_type"] for p in SEEDS}
    assert shown == {t for t in range(256) if _supported(t)}


def _with_each_leaf_replaced(value, replacement):
    """Copies of a dict or list, each with one of its leaves (tlv_type aside) replaced."""
    if isinstance(value, dict):
        for key, inner in value.items():
            if key == "tlv_type":
                continue
            for changed in _with_each_leaf_replaced(inner, replacement):
                yield {**value, key: changed}
    elif isinstance(value, list):
        for i, inner in enumerate(value):
            for changed in _with_each_leaf_replaced(inner, replacement):
                yield value[:i] + [changed] + value[i + 1 :]
    else:
        yield replacement


@pytest.mark.parametrize("seed", [_seed(p) for p in SEEDS])
def test_dicts_with_hostile_values_are_refused_by_field_or_sent_readably(seed):
    tlv = corvex.decode_tlv(seed.read_bytes())
    for hostile in HOSTILE_VALUES:
        for changed in _with_each_leaf_replaced(tlv, hostile):
            try:
                wire = corvex.encode_tlv(changed)
            except corvex.EncodeError as e:
                assert re.match(r"[\w.\[\]]+: ", str(e)), "a refusal names its field"
                continue
            if "raw" not in changed:
                assert corvex.encode_tlv(corvex.decode_tlv(wire)) == wire
