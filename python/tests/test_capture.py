"""Captures: link layers, file formats, fragments joined, and damaged files."""

import io
import struct
import subprocess
import sys

import pytest

import corvex
from support import AGENT, CAPTURE, CONTROLLER, cmdu_header, ethernet, mac, pcap, pcapng

AL_MAC = bytes.fromhex("010006") + mac(AGENT)
EOM = b"\x00\x00\x00"
QUERY = cmdu_header(0x0002, 7) + EOM
NOTIFICATION = cmdu_header(0x0001, 8) + AL_MAC + EOM


def cooked(payload, protocol=0x893A):
    return struct.pack(">HHH", 0, 1, 6) + mac(AGENT) + b"\0\0" + struct.pack(">H", protocol) + \
        payload


def cooked_v2(payload, protocol=0x893A):
    return struct.pack(">HHIHBB", protocol, 0, 3, 1, 0, 6) + mac(AGENT) + b"\0\0" + payload


IP = b"\x45" + bytes(40)
LINKS = [  # link type, a frame of another protocol, the agent's notification, its receiver
    (1, ethernet(CONTROLLER, AGENT, IP, 0x0800), ethernet(CONTROLLER, AGENT, NOTIFICATION),
     CONTROLLER),
    (1, ethernet(CONTROLLER, AGENT, IP, 0x0800, tags=1),
     ethernet(CONTROLLER, AGENT, NOTIFICATION, tags=1), CONTROLLER),
    (1, ethernet(CONTROLLER, AGENT, IP, 0x0800, tags=2),
     ethernet(CONTROLLER, AGENT, NOTIFICATION, tags=2), CONTROLLER),
    (113, cooked(IP, 0x0800), cooked(NOTIFICATION), None),
    (276, cooked_v2(IP, 0x0800), cooked_v2(NOTIFICATION), None),
]


@pytest.mark.parametrize("write", [pcap, pcapng, lambda f, link: pcapng(f, link, True)],
                         ids=["pcap", "pcapng", "pcapng-big-endian"])
@pytest.mark.parametrize("link, other, frame, receiver", LINKS,
                         ids=["ethernet", "one-tag", "two-tags", "cooked", "cooked-v2"])
def test_messages_are_found_in_every_link_layer_and_file_format(write, link, other, frame,
                                                                receiver):
    capture = write([other, frame], link)
    [message] = corvex.read_capture(io.BytesIO(capture))
    assert (message.source, message.destination, message.data) == (AGENT, receiver, NOTIFICATION)
    assert message.time == pytest.approx(1001.0005 if write is pcap else 8.0)


def test_padding_of_a_fragment_is_not_taken_for_the_end_of_the_message(tmp_path):
    # Both fragments are padded to the Ethernet minimum with zeros, which read as an End
    # of message; only the last fragment's own one ends the message.
    first = cmdu_header(0x0001, 9, fragment=0, last=False) + AL_MAC
    last = cmdu_header(0x0001, 9, fragment=1) + bytes.fromhex("920000") + EOM
    path = tmp_path / "padded.pcap"
    path.write_bytes(pcap([ethernet(CONTROLLER, AGENT, first), ethernet(CONTROLLER, AGENT, last)]))
    [message] = corvex.read_capture(path)
    assert message.data == cmdu_header(0x0001, 9) + AL_MAC + bytes.fromhex("920000") + EOM


def test_a_message_missing_a_fragment_is_yielded_with_what_it_misses():
    last = cmdu_header(0x0001, 9, fragment=1) + EOM
    frames = [ethernet(CONTROLLER, AGENT, last), ethernet(CONTROLLER, AGENT, QUERY)]
    query, unfinished = corvex.read_capture(io.BytesIO(pcap(frames)))
    assert (query.data, query.whole, query.packet) == (QUERY, True, 2)
    assert unfinished.data == cmdu_header(0x0001, 9) + EOM
    assert (unfinished.packet, unfinished.missing, unfinished.whole) == (1, (0,), False)
    assert unfinished.fragments == (corvex.Fragment(1, 1, 60, 60),)
    assert [(n.kind, n.text) for n in unfinished.notes] == [
        ("fragments missing", "fragment 0 never came"),
        ("unfinished at the end of the capture",
         "still waiting for fragments when the capture ended"),
    ]


def test_a_repeated_fragment_is_noted_and_the_first_copy_kept():
    first = cmdu_header(0x0001, 9, fragment=0, last=False) + AL_MAC
    last = cmdu_header(0x0001, 9, fragment=1) + EOM
    frames = [ethernet(CONTROLLER, AGENT, f) for f in (first, first, last)]
    [message] = corvex.read_capture(io.BytesIO(pcap(frames)))
    assert message.data == cmdu_header(0x0001, 9) + AL_MAC + EOM
    assert message.notes == (corvex.Note("fragment repeated", "fragment 0 came again in packet 2",
                                         False),)
    assert message.whole


def test_a_new_first_fragment_replaces_the_unfinished_message():
    first = cmdu_header(0x0001, 9, fragment=0, last=False) + AL_MAC
    again = cmdu_header(0x0001, 9, fragment=0, last=False) + bytes.fromhex("920000")
    last = cmdu_header(0x0001, 9, fragment=1) + EOM
    frames = [ethernet(CONTROLLER, AGENT, f) for f in (first, again, last)]
    replaced, message = corvex.read_capture(io.BytesIO(pcap(frames)))
    assert replaced.data == cmdu_header(0x0001, 9) + AL_MAC + EOM
    assert replaced.notes[-1].kind == "given up for a newer message"
    assert message.data == cmdu_header(0x0001, 9) + bytes.fromhex("920000") + EOM
    assert message.whole


def test_unfinished_messages_are_bounded_and_those_given_up_say_so():
    firsts = [ethernet(CONTROLLER, AGENT, cmdu_header(0x0001, mid, last=False) + AL_MAC)
              for mid in range(5)]
    messages = corvex.read_capture(io.BytesIO(pcap(firsts)), max_pending=2)
    given_up = next(messages)
    assert given_up.packet == 1, "yielded as soon as the third message came"
    assert given_up.notes[-1] == corvex.Note(
        "given up: too many unfinished messages",
        "given up to hold no more than 2 unfinished messages", True)
    assert [m.packet for m in messages] == [2, 3, 4, 5]
    by_age = corvex.read_capture(io.BytesIO(pcap(firsts)), pending_timeout=1.5)
    assert [m.packet for m in by_age] == [1, 2, 3, 4, 5], "a second between packets"
    assert [m.notes[-1].kind for m in corvex.read_capture(
        io.BytesIO(pcap(firsts)), pending_timeout=1.5)][:3] == ["given up after waiting"] * 3
    for wrong in ({"max_pending": 0}, {"max_pending_bytes": -1}, {"pending_timeout": -1}):
        with pytest.raises(ValueError):
            next(corvex.read_capture(io.BytesIO(pcap(firsts)), **wrong))


_UNDER_A_MEMORY_LIMIT = """
import resource, sys
import corvex
resource.setrlimit(resource.RLIMIT_AS, (2 << 30, 2 << 30))
try:
    list(corvex.read_capture(sys.argv[1]))
except corvex.CaptureError as e:
    print(e)
"""


@pytest.mark.parametrize("head, tail, said", [
    (pcap([]), struct.pack("<IIII", 1, 0, 0xFFFFFFF0, 0xFFFFFFF0), "more than a capture keeps"),
    (pcapng([]), struct.pack("<II", 6, 0xFFFFFFF0), "the capture ends inside a block"),
], ids=["pcap-record", "pcapng-block"])
def test_a_length_near_4_gib_is_not_trusted(tmp_path, head, tail, said):
    # Under a memory limit, a read of the length claimed would fail: the file is read a
    # piece at a time, so only the bytes it holds are.
    path = tmp_path / "huge.pcap"
    path.write_bytes(head + tail + bytes(100))
    run = subprocess.run([sys.executable, "-c", _UNDER_A_MEMORY_LIMIT, str(path)],
                         capture_output=True, text=True, timeout=60, check=False)
    assert (run.returncode, run.stderr) == (0, "")
    assert said in run.stdout


@pytest.mark.parametrize("content, reason", [
    (b"", "not a pcap or pcapng capture"),
    (b"GIF89a", "not a pcap or pcapng capture"),
    (pcap([])[:10], "the capture ends inside the file header"),
    (pcapng([])[:-4], "the capture ends inside a block"),
    (pcapng([])[:8] + b"\0\0\0\0", "a pcapng section header without its byte-order magic"),
])
def test_files_that_are_not_captures_are_refused(content, reason):
    with pytest.raises(corvex.CaptureError, match=f"^{reason}$"):
        list(corvex.read_capture(io.BytesIO(content)))


def test_a_damaged_capture_yields_messages_or_is_refused():
    original = CAPTURE.read_bytes()
    damaged = [original[:n] for n in range(len(original))]
    damaged += [original[:n] + bytes((original[n] ^ 0xFF,)) + original[n + 1 :]
                for n in range(len(original))]
    for content in damaged:
        try:
            for message in corvex.read_capture(io.BytesIO(content)):
                assert message.cmdu["mid"] == int.from_bytes(message.data[4:6], "big")
        except corvex.CaptureError:
            pass


def test_a_captured_message_is_the_named_tuple_of_its_fields():
    # Every message is read before any field is looked at: the fields come from each
    # message's own copy, long after the pipeline reused its storage.
    first = cmdu_header(0x0001, 9, fragment=0, last=False) + AL_MAC
    frames = [ethernet(CONTROLLER, AGENT, f, tags=2) for f in (first, first, QUERY)]
    messages = list(corvex.read_capture(io.BytesIO(pcap(frames)))) + list(
        corvex.read_capture(io.BytesIO(pcapng([cooked(NOTIFICATION)], 113))))
    for m in messages:
        fields = tuple(m)
        assert corvex.Message(*fields) == m == fields
        assert hash(m) == hash(fields)
        assert m._asdict() == dict(zip(m._fields, fields))
        assert m._replace(packet=0) == fields[:4] + (0,) + fields[5:]
        assert (m[3], m[-1], len(m)) == (m.data, m.notes, 11)
    query, repeated, notification = messages
    assert (query.data, query.vlan, query.notes) == (QUERY, (100, 101), ())
    assert [n.kind for n in repeated.notes] == [
        "last fragment missing", "unfinished at the end of the capture", "fragment repeated"]
    assert (notification.source, notification.destination, notification.cooked) == (
        AGENT, None, "to us")
