"""What the messages of a capture say together: conversations (who answered whom, how
fast, what went unanswered), the mesh map (devices, links, stations, changes and
contradictions) and steering traces, as libcorvex-json's analysis finds them.

    report = corvex.analyse(corvex.read_capture("mesh.pcap"))
    assert all(p["answered"] == p["count"] for p in report["conversations"]["pairs"]
               if p["name"] == "CMDU_AP_METRICS_QUERY")

The dict is the JSON object that `corvex conversations --json` and its siblings print, all
three parts together; its keys are documented in corvex/analysis.h. Messages are numbered
from 1 in the order given, and those numbers stand where the tool shows packet numbers."""

from __future__ import annotations

import calendar
import json
import time as _time
from typing import Any, Dict, Iterable, Optional, Union

from . import _library
from .capture import Message


def _mac(text: Optional[str]) -> Optional[bytes]:
    return None if text is None else bytes.fromhex(text.replace(":", ""))


def _microseconds(moment: Union[float, str]) -> int:
    """Seconds since the epoch, or a time like 2024-05-01T10:00:03.003000Z."""
    if isinstance(moment, str):
        whole, _, fraction = moment.rstrip("Z").partition(".")
        seconds = calendar.timegm(_time.strptime(whole, "%Y-%m-%dT%H:%M:%S"))
        return seconds * 1000000 + int((fraction + "000000")[:6])
    return int(round(moment * 1e6))


def analyse(messages: Iterable[Message], timeout: float = 1.0, gone_after: float = 180.0,
            at: Union[None, float, str] = None) -> Dict[str, Any]:
    """The analysis of messages in the order they came (as read_capture yields them):
    replies later than `timeout` seconds are late, a device silent for `gone_after` seconds
    is gone, and the map is as it stood at `at` (seconds since the epoch or an ISO time;
    None for the end)."""
    if timeout <= 0 or gone_after <= 0:
        raise ValueError("timeout and gone_after are positive numbers of seconds")
    options = _library.AnalysisOptions()
    options.timeout_us = int(round(timeout * 1e6))
    options.gone_after_us = int(round(gone_after * 1e6))
    if at is not None:
        options.map_at_us = _microseconds(at)
        options.map_at_set = True
    feed = ((m.time, _mac(m.source), _mac(m.destination), m.data) for m in messages)
    return json.loads(_library.analyse(feed, options))
