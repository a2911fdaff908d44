#!/usr/bin/env python3
# The Python package against the least that Python itself must do for the same result, each
# pair timed in alternating turns in one run so that the machine's other work weighs on both:
#   decode_cmdu of each message of a capture  against  json.loads of the JSON text it returns
#   read_capture of the capture              against  reading its frames with struct alone
# and, to show where read_capture's time goes, against the package's own reader handing each
# frame to the library with one call, the least that an interface of a call a frame costs.
# Prints each ratio (the median over the turns) against its target; exits 1 when one is missed.
#   CORVEX_LIBRARY=... PYTHONPATH=python bench/python_bench.py CAPTURE.pcap [TURNS]
import json, statistics, struct, sys, time

import corvex
from corvex import _library

capture = sys.argv[1]
turns = int(sys.argv[2]) if len(sys.argv) > 2 else 7

messages = [m.data for m in corvex.read_capture(capture)]
texts = [_library.cmdu_to_json(m)[0] for m in messages]


def decode_all():
    for m in messages:
        corvex.decode_cmdu(m)


def loads_all():
    for t in texts:
        json.loads(t)


def read_all():
    for _ in corvex.read_capture(capture):
        pass


def frames_only():
    # A pcap file read as the package reads it, record header by record header, and no more.
    with open(capture, "rb") as f:
        head = f.read(24)
        order = "<" if head[:4] in (b"\xd4\xc3\xb2\xa1", b"\x4d\x3c\xb2\xa1") else ">"
        header = struct.Struct(order + "IIII")
        while True:
            record = f.read(16)
            if len(record) < 16:
                return
            f.read(header.unpack(record)[2])


def frames_as_messages():
    # The same, and what the interface must hand back for each: a Message with its time and
    # its sender and receiver as texts; no reassembly, no checks.
    with open(capture, "rb") as f:
        head = f.read(24)
        order = "<" if head[:4] in (b"\xd4\xc3\xb2\xa1", b"\x4d\x3c\xb2\xa1") else ">"
        header = struct.Struct(order + "IIII")
        while True:
            record = f.read(16)
            if len(record) < 16:
                return
            seconds, fraction, captured, _ = header.unpack(record)
            frame = f.read(captured)
            corvex.Message(seconds + fraction * 1e-6, frame[6:12].hex(":"), frame[0:6].hex(":"),
                           frame[14:])


def frames_to_library():
    # The package's reader (which checks what the floor above does not) and one call of the
    # library a frame; the messages are left where they are.
    pipeline = _library.Capture()
    add = pipeline.add
    with open(capture, "rb") as f:
        for link, seconds, microseconds, data, original in corvex.capture._frames(f):
            add(data, original, seconds, microseconds, link)


def seconds(f):
    start = time.perf_counter()
    f()
    return time.perf_counter() - start


def ratio(subject, floor):
    subject(), floor()  # warm
    ratios, subjects, floors = [], [], []
    for turn in range(turns):
        first, second = (subject, floor) if turn % 2 == 0 else (floor, subject)
        a, b = seconds(first), seconds(second)
        s, f = (a, b) if first is subject else (b, a)
        ratios.append(s / f)
        subjects.append(s)
        floors.append(f)
    return statistics.median(ratios), statistics.median(subjects), statistics.median(floors)


met = True
print(f"{len(messages)} messages, {sum(map(len, texts))} bytes of JSON; median of {turns} turns")
for title, subject, floor, target in [
    ("decode_cmdu / json.loads of its text", decode_all, loads_all, 1.5),
    ("read_capture / reading the frames", read_all, frames_only, 2.0),
    ("read_capture / frames made into Messages", read_all, frames_as_messages, 0),
    ("read_capture / frames handed to the library", read_all, frames_to_library, 0),
]:
    r, s, f = ratio(subject, floor)
    if target == 0:
        print(f"{title:44} {s:8.3f} s {f:8.3f} s {r:7.2f}")
        continue
    verdict = "met" if r <= target else "MISSED"
    met = met and r <= target
    print(f"{title:44} {s:8.3f} s {f:8.3f} s {r:7.2f}  <= {target}  {verdict}")
sys.exit(0 if met else 1)
