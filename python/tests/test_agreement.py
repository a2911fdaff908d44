"""The corvex tool and read_capture agree on every capture the repository holds, and on
captures made here for each way a message can come: the same messages, in the same
order, from the same packets, with the same fragments and notes."""

import datetime
import io
import json
import os
import subprocess
from pathlib import Path

import pytest

import corvex
from support import AGENT, CONTROLLER, ROOT, cmdu_header, ethernet, mac, pcap, pcapng, wire_tlvs

TOOL = os.environ.get("CORVEX_TOOL")
pytestmark = pytest.mark.skipif(not TOOL, reason="CORVEX_TOOL names no corvex tool to compare")

# Every capture kept in the tree: the examples, the tests' data, the fuzz corpus and the
# regressions (whose files have no suffix). Build trees are not searched: other tests
# make and remove directories there while this one runs.
SOURCE_DIRS = [d for d in ROOT.iterdir() if d.is_dir() and not d.name.startswith((".", "build"))]
CAPTURES = sorted(
    {p for d in SOURCE_DIRS for p in d.glob("**/*.pcap*")}
    | set((ROOT / "fuzz" / "corpus" / "capture").iterdir())
    | set((ROOT / "fuzz" / "regressions" / "capture").iterdir())
)

EOM = b"\x00\x00\x00"
AL_MAC = bytes.fromhex("010006") + mac(AGENT)
SECOND = bytes.fromhex("010006020000000002")


def _frames(*payloads, source=AGENT):
    return [ethernet(CONTROLLER, source, p) for p in payloads]


def _made():
    """A capture for each way a message comes, with the tool's options for it."""
    f0 = cmdu_header(3, 7, 0, False) + AL_MAC
    f1 = cmdu_header(3, 7, 1, False) + SECOND
    f2 = cmdu_header(3, 7, 2) + AL_MAC + EOM
    firsts = [cmdu_header(2, mid, 0, False) + AL_MAC for mid in range(6)]
    whole = ethernet(CONTROLLER, AGENT, cmdu_header(2, 1) + EOM)
    cut = pcap([whole])
    cut = cut[:24 + 8] + (30).to_bytes(4, "little") + cut[24 + 12:24 + 16] + whole[:30]
    return {
        "in order": (pcap(_frames(f0, f1, f2)), []),
        "out of order": (pcap(_frames(f2, f0, f1)), []),
        "a fragment repeated": (pcap(_frames(f0, f0, f1, f1[:-1] + b"\x03", f2)), []),
        "a fragment missing": (pcap(_frames(f0, f2)), []),
        "unfinished": (pcap(_frames(f0, f1)), []),
        "replaced": (pcap(_frames(f0, cmdu_header(3, 7, 0) + EOM)), []),
        "after the last": (pcap(_frames(f2, cmdu_header(3, 7, 3, False) + SECOND)), []),
        "two senders": (pcap(_frames(f0) + _frames(f0, source=CONTROLLER) + _frames(f1, f2)), []),
        "no End of message": (pcap([ethernet(CONTROLLER, AGENT, cmdu_header(2, 1) + AL_MAC)[:31]]),
                              []),
        "a TLV cut by its sender": (pcap([ethernet(CONTROLLER, AGENT, cmdu_header(2, 1) + AL_MAC +
                                                   b"\x01\x00\x40")[:34]]), []),
        "cut by the snaplen": (cut, []),
        "two tags": (pcap([ethernet(CONTROLLER, AGENT, cmdu_header(2, 1) + EOM, tags=2)]), []),
        "pcapng": (pcapng(_frames(f0, f1, f2)), []),
        "bounded by count": (pcap(_frames(*firsts)), ["--max-pending", "2"]),
        "bounded by bytes": (pcap(_frames(*firsts)), ["--max-pending-bytes", "1500"]),
        "bounded by age": (pcap(_frames(*firsts)), ["--pending-timeout", "2.5"]),
    }


MADE = _made()


def _by_the_tool(capture: bytes, options):
    run = subprocess.run([TOOL, "--json", *options, "-"], input=capture, capture_output=True,
                         timeout=120, check=False)
    assert run.returncode in (0, 1, 2), run.stderr
    return [json.loads(line) for line in run.stdout.splitlines()], run.returncode


def _by_python(capture: bytes, options):
    limits = {}
    for name, value in zip(options[::2], options[1::2]):
        limits[name.lstrip("-").replace("-", "_")] = float(value) if "." in value else int(value)
    messages = []
    try:
        for m in corvex.read_capture(io.BytesIO(capture), **limits):
            messages.append(m)
    except corvex.CaptureError:
        return messages, True
    return messages, False


def _microseconds(iso: str):
    """The tool's time as microseconds since 1970, or None for one Python cannot read."""
    try:
        when = datetime.datetime.strptime(iso, "%Y-%m-%dT%H:%M:%S.%fZ")
    except ValueError:
        return None
    delta = when - datetime.datetime(1970, 1, 1)
    return (delta.days * 86400 + delta.seconds) * 10**6 + delta.microseconds


def _same(shown, message, where):
    data = message.data
    assert shown["packet"] == message.packet, where
    assert shown["source"] == message.source, where
    assert shown["destination"] == message.destination, where
    assert shown.get("cooked") == message.cooked, where
    assert tuple(shown["vlan"]) == message.vlan, where
    micro = _microseconds(shown["time"])
    if micro is not None and abs(message.time) < 2**52 / 10**6:
        assert micro == round(message.time * 10**6), where
    assert (shown["message_version"], shown["message_type"], shown["mid"], shown["relay"]) == (
        data[0], int.from_bytes(data[2:4], "big"), int.from_bytes(data[4:6], "big"),
        bool(data[7] & 0x40)), where
    assert [(f["id"], f["packet"]) for f in shown["fragments"]] == [
        (f.id, f.packet) for f in message.fragments], where
    assert tuple(shown["missing_fragments"]) == message.missing, where
    assert shown["last_fragment_seen"] == message.last_fragment_seen, where
    assert shown["notes"] == [n.text for n in message.notes], where
    tlvs = wire_tlvs(data)
    assert [(t["tlv_type"], t["length"]) for t in shown["tlvs"]] == [
        (t[0], len(t) - 3) for t in tlvs], where
    for said, wire in zip(shown["tlvs"], tlvs):
        if said["verdict"] == "undecodable":
            continue
        decoded = corvex.decode_tlv(wire)
        assert {k: said.get(k) for k in decoded} == decoded, where


def _agree(capture: bytes, options, what):
    shown, status = _by_the_tool(capture, options)
    messages, refused = _by_python(capture, options)
    assert len(shown) == len(messages), what
    for i, (s, m) in enumerate(zip(shown, messages)):
        _same(s, m, f"{what}, message {i + 1}")
    if refused:
        assert status == 2, f"{what}: Python refused the file, the tool did not"


@pytest.mark.parametrize("path", CAPTURES, ids=lambda p: str(p.relative_to(ROOT)))
def test_the_tool_and_python_agree_on_every_capture_kept(path: Path):
    _agree(path.read_bytes(), [], path.name)


@pytest.mark.parametrize("what", MADE)
def test_the_tool_and_python_agree_on_every_way_a_message_comes(what):
    capture, options = MADE[what]
    _agree(capture, options, what)
