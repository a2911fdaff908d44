"""corvex.analyse: the same report as the tool's, from the same messages."""

import calendar
import json
import time

import pytest

import corvex
from support import ROOT

FIXTURES = ROOT / "tests" / "analysis"
ENVELOPE = ("time", "source", "destination")


def seconds(iso):
    whole, _, fraction = iso.rstrip("Z").partition(".")
    return calendar.timegm(time.strptime(whole, "%Y-%m-%dT%H:%M:%S")) + int(fraction) / 1e6


def messages(name):
    """The messages of a fixture as read_capture would yield them from its capture."""
    out = []
    for line in open(FIXTURES / f"{name}.jsonl"):
        entry = json.loads(line)
        frame = corvex.encode_cmdu({k: v for k, v in entry.items() if k not in ENVELOPE})[0]
        out.append(corvex.Message(seconds(entry["time"]), entry["source"], entry["destination"],
                                  frame))
    return out


@pytest.mark.parametrize("fixture, golden, part", [
    ("conversations", "conversations.json", "conversations"),
    ("mesh", "mesh.map.json", "map"),
    ("mesh", "mesh.steering.json", "steering"),
    ("gone", "gone.map.json", "map"),
    ("contradictions", "contradictions.map.json", "map"),
])
def test_the_report_is_the_tools(fixture, golden, part):
    expected = json.load(open(FIXTURES / golden))
    report = corvex.analyse(messages(fixture))
    assert report[part] == expected[part]
    assert report["capture"] == expected["capture"]


def test_a_harness_asks_in_one_line():
    report = corvex.analyse(messages("conversations"))
    late = [p for p in report["conversations"]["pairs"] if p["name"] == "CMDU_AP_METRICS_QUERY"]
    assert [(p["count"], p["late"], p["reply_time"]["max"]) for p in late] == [(1, 1, 1.52)]
    relaxed = corvex.analyse(messages("conversations"), timeout=2)
    assert all(p["late"] == 0 for p in relaxed["conversations"]["pairs"])


def test_the_map_at_a_time():
    at = corvex.analyse(messages("mesh"), at="2024-05-01T10:00:01.500000Z")["map"]
    assert at["at"] == "2024-05-01T10:00:01.500000Z"
    placed = {s["mac"]: s["bssid"] for s in at["stations"]}
    assert placed["3c:00:00:00:00:01"] == "02:00:00:00:01:10"


def test_nonsense_settings_are_refused():
    with pytest.raises(ValueError):
        corvex.analyse([], timeout=0)
