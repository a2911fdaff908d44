"""Properties over generated inputs: whatever bytes, dicts or captures come in, the answer is
a result that reads back, or an exception of the package's own (or TypeError/ValueError),
never another. Kept small, so that the suite stays quick."""

import io
import struct

import pytest

hypothesis = pytest.importorskip("hypothesis")
from hypothesis import HealthCheck, given, settings  # noqa: E402
from hypothesis import strategies as st  # noqa: E402

import corvex  # noqa: E402
from support import CAPTURE, ethernet, pcap, wire_tlvs  # noqa: E402

# The same examples on every run, and nothing written beside the sources.
QUICK = settings(max_examples=150, deadline=None, derandomize=True, database=None,
                 suppress_health_check=[HealthCheck.too_slow])
ACCEPTED = (corvex.Error, TypeError, ValueError)

SAMPLES = [m.data for m in corvex.read_capture(CAPTURE)]
SAMPLE_TLVS = [t for m in SAMPLES for t in wire_tlvs(m)]


def _shown(tlvs):
    for t in tlvs:
        try:
            yield corvex.decode_tlv(t)
        except corvex.DecodeError:
            pass


SAMPLE_DICTS = list(_shown(SAMPLE_TLVS))


# Bytes near what the codec reads: real TLVs and messages with a few bytes changed, cut or
# grown, beside bytes of any kind.
def _damaged(samples):
    @st.composite
    def damaged(draw):
        data = bytearray(draw(st.sampled_from(samples)))
        for _ in range(draw(st.integers(0, 3))):
            if data:
                data[draw(st.integers(0, len(data) - 1))] = draw(st.integers(0, 255))
        cut = draw(st.integers(0, len(data)))
        return bytes(data[:cut]) + draw(st.binary(max_size=8))

    return st.one_of(damaged(), st.binary(max_size=64))


TLV_BYTES = _damaged(SAMPLE_TLVS)
MESSAGE_BYTES = _damaged(SAMPLES)

# Dicts of any shape, values nested in lists and dicts, bytes and flags among them.
LEAVES = st.one_of(
    st.none(), st.booleans(), st.integers(-1, 2**64), st.floats(allow_nan=False),
    st.text(max_size=8), st.binary(max_size=8), st.sampled_from(["02:aa:bb:cc:dd:01", "00"]))
VALUES = st.recursive(LEAVES, lambda inner: st.one_of(
    st.lists(inner, max_size=3), st.dictionaries(st.text(max_size=4), inner, max_size=3)),
    max_leaves=12)
KEYS = st.sampled_from(["tlv_type", "al_mac_address", "raw", "tlv_name", "freq_band",
                        "supported_services", "service", "radio_id", "hex"])
TLV_DICTS = st.one_of(
    st.dictionaries(KEYS, VALUES, max_size=4),
    st.builds(lambda t, rest: {"tlv_type": t, **rest}, st.integers(0, 255),
              st.dictionaries(KEYS, VALUES, max_size=3)),
    st.sampled_from(SAMPLE_DICTS))
MESSAGE_DICTS = st.builds(
    lambda t, mid, tlvs, extra: {"message_type": t, "mid": mid, "tlvs": tlvs, **extra},
    st.integers(0, 0x10000), st.integers(0, 0xFFFF), st.lists(TLV_DICTS, max_size=4),
    st.dictionaries(st.sampled_from(["relay", "message_name", "message_version"]), VALUES,
                    max_size=2))


@QUICK
@given(TLV_BYTES)
def test_a_decoded_tlv_encodes_to_bytes_that_decode_to_it(wire):
    try:
        shown = corvex.decode_tlv(wire)
    except corvex.DecodeError:
        return
    try:
        sent = corvex.encode_tlv(shown)
    except corvex.EncodeError:
        return  # a value a receiver takes that the encoder refuses to send
    assert corvex.decode_tlv(sent) == shown


@QUICK
@given(MESSAGE_BYTES)
def test_a_decoded_message_validates_and_detects_as_its_bytes_do(wire):
    try:
        shown = corvex.decode_cmdu(wire)
    except corvex.DecodeError:
        assert len(wire) < 8
        return
    assert shown["mid"] == int.from_bytes(wire[4:6], "big")
    kept = [p for p in (1, 2) if corvex.validate(wire, p)]
    assert corvex.detect_profile(wire).profile == (kept[0] if kept else None)


@QUICK
@given(st.one_of(TLV_DICTS, VALUES))
def test_any_dict_encodes_to_a_tlv_or_is_refused_in_words(tlv):
    try:
        wire = corvex.encode_tlv(tlv)
    except ACCEPTED as e:
        assert str(e)
        return
    assert len(wire) == 3 + int.from_bytes(wire[1:3], "big")


@QUICK
@given(MESSAGE_DICTS, st.sampled_from([11, 64, 1500]))
def test_any_message_dict_encodes_to_frames_that_fit_or_is_refused_in_words(message, size):
    try:
        frames = corvex.encode_cmdu(message, max_frame_size=size)
    except ACCEPTED as e:
        assert str(e)
        return
    assert all(len(f) <= size for f in frames)
    assert frames[-1].endswith(b"\x00\x00\x00") and frames[-1][7] & 0x80
    whole = frames[0][:8] + b"".join(f[8:] for f in frames)
    whole = whole[:6] + b"\x00" + bytes([whole[7] | 0x80]) + whole[8:]
    assert corvex.validate(message, 1) == corvex.validate(whole, 1)


@QUICK
@given(st.integers(1, 30))
def test_nesting_of_any_depth_is_refused_as_an_error_of_the_package(depth):
    value = {"tlv_type": 1, "al_mac_address": AGENT_MAC}
    for _ in range(depth * 200):
        value = {"tlv_type": 1, "al_mac_address": [value]}
    with pytest.raises(corvex.EncodeError):
        corvex.encode_tlv(value)
    with pytest.raises(corvex.EncodeError):
        corvex.encode_cmdu({"message_type": 2, "mid": 1, "tlvs": [value]})


AGENT_MAC = "02:aa:bb:cc:dd:01"

# Captures near real ones: the bundled messages in Ethernet frames of a pcap, damaged.
CAPTURES = _damaged([pcap([ethernet("0180c2000013", AGENT_MAC, m) for m in SAMPLES[:4]])])


@settings(QUICK, max_examples=60)
@given(st.one_of(CAPTURES, st.binary(max_size=256)))
def test_any_capture_is_read_or_refused_as_a_capture_error(capture):
    try:
        messages = list(corvex.read_capture(io.BytesIO(capture)))
    except corvex.CaptureError as e:
        assert str(e)
        return
    for m in messages:
        assert m.cmdu["mid"] == struct.unpack(">H", m.data[4:6])[0]
