#!/usr/bin/env python3
"""tshark as an independent reader of the example TLVs.

usage: oracle.py --tool CORVEX --source SOURCE_DIR --work WORK_DIR

Every example TLV (the first column of tests/data/extended_tlvs.tsv and tests/oracle/examples.tsv)
goes into a frame of its own, all frames into one capture, which `tshark -T pdml` and
`corvex --json` each read once. Every field tshark shows inside the TLV (and in the message
header) is looked up in fields.tsv: compared with corvex's value at the path given there, or
left out for the reason given there. What they disagree on fails the test unless
misreadings.tsv lists it; misreadings.tsv in turn must match the README's table of tshark's
misreadings, type for type, and each of its rows must still be seen.

Exit status 0 when all agree, 1 when they do not, 77 (skipped) when tshark is not installed;
with CORVEX_REQUIRE_TSHARK set, a missing tshark is a failure.
"""
import argparse
import ipaddress
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ETHERNET = bytes.fromhex("0180c2000013" "020000000001" "893a")
TLV_START = len(ETHERNET) + 8  # the example TLV follows the 8-byte message header
CARRIER = 0x0004  # vendor specific: tshark reads a TLV alike whatever message carries it
VALUE_START = TLV_START + 3


# --- the examples and their capture -----------------------------------------------------

def load_examples(paths):
    """The whole TLVs in hex of each file's first column, each once, in order."""
    seen, out = set(), []
    for path in paths:
        for line in open(path, encoding="utf-8"):
            if not line.strip() or line.startswith("#"):
                continue
            tlv = bytes.fromhex(line.split("\t")[0])
            if tlv not in seen:
                seen.add(tlv)
                out.append(tlv)
    return out


def frame(tlv, mid):
    header = struct.pack(">BBHHBB", 0, 0, CARRIER, mid, 0, 0x80)
    return ETHERNET + header + tlv + b"\0\0\0"


def write_pcap(path, frames):
    with open(path, "wb") as f:
        f.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
        for i, data in enumerate(frames):
            f.write(struct.pack("<IIII", 1700000000 + i, 0, len(data), len(data)))
            f.write(data)


# --- tshark's reading --------------------------------------------------------------------

class Field:
    def __init__(self, el, parent):
        self.name = el.get("name") or ""
        self.pos = int(el.get("pos") or 0)
        self.size = int(el.get("size") or 0)
        self.show = el.get("show")
        self.showname = el.get("showname") or ""
        self.parent = parent
        self.raw = b""


def fields_of(el, frame_bytes, parent=None, out=None):
    out = [] if out is None else out
    for child in el:
        if child.tag not in ("field", "proto"):
            continue
        f = Field(child, parent)
        f.raw = frame_bytes[f.pos:f.pos + f.size]
        out.append(f)
        fields_of(child, frame_bytes, f if f.name else parent, out)
    return out


class Reading:
    """What tshark makes of one frame: the example TLV's name, its fields, its complaints."""

    def __init__(self, packet, frame_bytes, tlv):
        self.name, self.header, self.fields, self.complaints = None, [], [], []
        proto = next((p for p in packet.iter("proto") if p.get("name") == "ieee1905"), None)
        if proto is None:
            self.complaints.append("no 1905 message found")
            return
        tlvs = [c for c in proto if c.tag == "field" and not c.get("name")
                and any(g.get("name") == "ieee1905.tlv_type" for g in c)]
        spans = [(int(t.get("pos")), int(t.get("size"))) for t in tlvs]
        want = [(TLV_START, len(tlv)), (TLV_START + len(tlv), 3)]
        if spans != want:
            self.complaints.append("TLVs read at (offset, size) %s, not %s" % (spans, want))
        for t in tlvs:
            if int(t.get("pos")) == TLV_START:
                self.name = t.get("show")
                self.fields = fields_of(t, frame_bytes)
        for f in fields_of(proto, frame_bytes):
            if f.name in ("_ws.expert", "_ws.malformed", "ieee1905.data"):
                # A note that the code belongs to a withdrawn type is no complaint.
                if "deprecated" not in f.showname:
                    self.complaints.append(f.showname or f.name)
            elif f.name.startswith(("_ws.", "ieee1905.tlv.")):
                continue  # the details of a complaint
            elif f.pos < TLV_START:
                self.header.append(f)
        self.fields = [f for f in self.fields if not f.name.startswith("_ws.")]


def tshark(pcap):
    out = subprocess.run(["tshark", "-n", "-r", pcap, "-T", "pdml"], capture_output=True,
                         check=True).stdout
    return ET.fromstring(out).findall("packet")


# --- values in a normalised form ---------------------------------------------------------
# A value is compared as the set of things it can be read as (a number, bytes, a text);
# two values agree when one reading is common. So a byte run shown as "01:02", "0102" or a
# list of numbers, a number shown in decimal or 0x, a flag shown as 1 or true, a number with
# its name beside it, all compare by what they hold.

MAC = re.compile(r"^[0-9a-fA-F]{2}(:[0-9a-fA-F]{2})+$")
HEX = re.compile(r"^([0-9a-fA-F]{2})*$")


def bytes_forms(b):
    forms = {("bytes", bytes(b))}
    if 0 < len(b) <= 8:
        forms.add(("int", int.from_bytes(b, "big")))
    try:
        forms.add(("text", bytes(b).rstrip(b"\0").decode("utf-8")))
    except UnicodeDecodeError:
        pass
    return forms


def text_forms(s):
    forms = {("text", s), ("bytes", s.encode("utf-8"))}
    if MAC.match(s):
        forms |= bytes_forms(bytes.fromhex(s.replace(":", "")))
    elif HEX.match(s):
        forms |= bytes_forms(bytes.fromhex(s))
    return forms


def corvex_forms(v):
    if isinstance(v, bool):
        return {("int", int(v))}
    if isinstance(v, int):
        return {("int", v)}
    if isinstance(v, str):
        return text_forms(v)
    if isinstance(v, dict):
        for key in ("value", "number", "code", "hex"):
            if key in v:
                return corvex_forms(v[key])
    if isinstance(v, list) and all(isinstance(x, int) and 0 <= x < 256 for x in v):
        return bytes_forms(bytes(v))
    return {("json", json.dumps(v, sort_keys=True))}


def tshark_forms(f):
    s = f.show
    if s is None:  # a protocol inside the TLV: its bytes
        return bytes_forms(f.raw)
    forms = {("text", s)}
    if re.fullmatch(r"-?\d+", s):
        forms.add(("int", int(s)))
    elif re.fullmatch(r"0x[0-9a-fA-F]+", s):
        forms.add(("int", int(s, 16)))
    if MAC.match(s) or (HEX.match(s) and s):
        forms |= text_forms(s)
    elif s == "" and f.size == 0:
        forms |= bytes_forms(b"")
    else:
        for kind in (ipaddress.IPv4Address, ipaddress.IPv6Address):
            try:
                forms |= bytes_forms(kind(s).packed)
            except ValueError:
                pass
        forms.add(("bytes", s.encode("utf-8")))
    return forms


# --- corvex's values at a path -------------------------------------------------------------
# A path names keys from the TLV's object down; lists on the way are walked in order.
#   a.b        every value of b          #a.b      the length of each list b
#   len:a.b    the byte length of each   a.b&0x30  those bits of each, shifted down
#   a.b@wire   the bytes of the byte run b, the last field of the value, where tshark's
#              field lies on the wire (a field of a frame that corvex keeps whole)

def walk(obj, keys):
    if isinstance(obj, list):
        for item in obj:
            yield from walk(item, keys)
    elif not keys:
        yield obj
    elif isinstance(obj, dict) and keys[0] in obj:
        yield from walk(obj[keys[0]], keys[1:])


def run_bytes(v):
    if isinstance(v, dict) and "hex" in v:
        v = v["hex"]
    if isinstance(v, list):
        return bytes(v)
    if MAC.match(v):
        return bytes.fromhex(v.replace(":", ""))
    return bytes.fromhex(v) if HEX.match(v) else v.encode("utf-8")


def corvex_values(tlv, json_path, field=None):
    """The values corvex gives at json_path, in the order of the wire, each as (readings, JSON)."""
    m = re.fullmatch(r"(#|len:)?([\w.]+)(?:&(0x[0-9a-fA-F]+)|(@wire))?", json_path)
    if not m:
        raise ValueError("fields.tsv: cannot read the path %r" % json_path)
    op, path, mask, wire = m.groups()
    keys = path.split(".")
    if op == "#":
        parents = list(walk(tlv, keys[:-1])) if len(keys) > 1 else [tlv]
        return [({("int", len(p[keys[-1]]))}, len(p[keys[-1]])) for p in parents
                if isinstance(p, dict) and isinstance(p.get(keys[-1]), list)]
    out = []
    for v in walk(tlv, keys):
        if op == "len:":
            lengths = {len(run_bytes(v))} | ({len(v.encode("utf-8"))} if isinstance(v, str) else set())
            out.append(({("int", n) for n in lengths}, v))
        elif mask:
            bits = int(mask, 16)
            value = (int(v) & bits) >> ((bits & -bits).bit_length() - 1)
            out.append(({("int", value)}, value))
        elif wire:
            b = run_bytes(v)
            if field is not None:
                start = field.pos - VALUE_START - (tlv.get("length", 0) - len(b))
                b = b[start:start + field.size] if start >= 0 else b""
            out.append((bytes_forms(b), b.hex()))
        else:
            out.append((corvex_forms(v), v))
    return out


def agree(theirs, ours):
    """Two lists of readings agree element by element; a byte run on one side may stand for
    as many one-byte numbers on the other (the old and new shapes of a list of numbers)."""

    if len(theirs) != len(ours):
        # tshark leaves out some fields of no bytes that corvex shows empty.
        empty = ("bytes", b"")
        if any(empty in t for t in theirs + ours):
            return agree([t for t in theirs if empty not in t], [o for o in ours if empty not in o])
        for single, many in ((theirs, ours), (ours, theirs)):
            runs = [v for kind, v in single[0] if kind == "bytes"] if len(single) == 1 else []
            if any(len(run) == len(many) > 1 and all(("int", b) in m for b, m in zip(run, many))
                   for run in runs):
                return True
        return False
    return all(t & o for t, o in zip(theirs, ours))


# --- the tables ----------------------------------------------------------------------------

def read_table(path, columns):
    rows = []
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.rstrip("\n").split("\t")
        if len(cells) != columns or not all(c.strip() for c in cells):
            raise SystemExit("%s:%d: wants %d tab-separated cells" % (path, n, columns))
        rows.append((n, [c.strip() for c in cells]))
    return rows


def read_fields(path):
    """(type or "*" or "cmdu", tshark field) -> corvex path, or None (not compared)."""
    table = {}
    for n, (kind, name, json_path, reason) in read_table(path, 4):
        key = (kind if kind in ("*", "cmdu") else int(kind, 16), name)
        if key in table:
            raise SystemExit("%s:%d: %s %s is listed twice" % (path, n, kind, name))
        if json_path != "-":
            corvex_values({}, json_path)  # a path that does not read fails here, not when used
        table[key] = None if json_path == "-" else json_path
    return table


def read_misreadings(path):
    return {(int(kind, 16), what): note for _, (kind, what, note) in read_table(path, 3)}


def readme_types(path):
    """The types of the README's table of what tshark reads otherwise than corvex."""
    text = open(path, encoding="utf-8").read()
    table = re.search(r"\| type \| tshark \| corvex \|\n\|[-| ]+\|\n((?:\|.*\n)+)", text)
    if not table:
        raise SystemExit("README.md: no table of tshark's misreadings (| type | tshark | corvex |)")
    types = set()
    for row in table.group(1).splitlines():
        cell = row.split("|")[1]
        for a, b in re.findall(r"0x([0-9A-Fa-f]{2})(?: to 0x([0-9A-Fa-f]{2}))?", cell):
            types.update(range(int(a, 16), int(b or a, 16) + 1))
    return types


# --- the comparison ------------------------------------------------------------------------

def words(name):
    name = re.sub(r"^(TLV_TYPE_|MAP_TLV_)", "", name)
    name = re.sub(r"(?i)wi-?fi ?(\d)", r"wifi\1", name)
    return {w for w in re.split(r"[^a-z0-9]+", name.lower())
            if w and w not in ("type", "tlv", "1905", "of", "the")}


class Oracle:
    def __init__(self, fields):
        self.fields = fields
        self.disagreements = {}  # (type, what) -> first detail
        self.unmapped = set()  # (type, tshark field)
        self.compared = 0

    def json_path(self, kind, name):
        """(listed, path): a row of the type, else one for every type; a name ending in *
        stands for every field it begins."""
        for key in ((kind, name), ("*", name)):
            if key in self.fields:
                return True, self.fields[key]
        for (k, pattern), path in self.fields.items():
            if k in (kind, "*") and pattern.endswith("*") and name.startswith(pattern[:-1]):
                return True, path
        return False, None

    def disagree(self, code, what, detail):
        self.disagreements.setdefault((code, what), detail)

    def compare(self, kind, code, fields, obj):
        """Each field tshark shows against corvex's value at its path, field name by name."""
        groups, order = {}, []
        for f in fields:
            if not f.name:
                continue
            # A field inside one that is compared goes with it (the bits of a byte compared
            # whole, a frame's own fields); one inside a field left out goes with that one
            # unless it has a row of its own.
            ancestors = []
            a = f.parent
            while a is not None:
                ancestors.append(self.json_path(kind, a.name))
                a = a.parent
            if any(listed and json_path is not None for listed, json_path in ancestors):
                continue
            listed, json_path = self.json_path(kind, f.name)
            if not listed:
                if not any(listed for listed, _ in ancestors):
                    self.unmapped.add((kind, f.name))
                continue
            if json_path is None:
                continue
            if (f.name, json_path) not in groups:
                order.append((f.name, json_path))
            groups.setdefault((f.name, json_path), []).append(f)
        for name, json_path in order:
            fields = groups[(name, json_path)]
            if json_path.endswith("@wire"):
                ours = [corvex_values(obj, json_path, f)[0] for f in fields]
            else:
                ours = corvex_values(obj, json_path)
            self.compared += len(fields)
            if not agree([tshark_forms(f) for f in fields], [forms for forms, _ in ours]):
                self.disagree(code, name, "tshark %s, corvex %s at %s" % (
                    [f.show if f.show is not None else f.raw.hex() for f in fields],
                    [json_value for _, json_value in ours], json_path))

    def example(self, tlv, reading, message):
        code = tlv[0]
        self.compare("cmdu", code, reading.header, message)
        ours = (message.get("tlvs") or [{}])[0]
        refused = "raw" in ours  # a TLV that re-encodes to other bytes still shows its fields
        known = reading.name is not None and not reading.name.startswith("Unknown")
        if known and ours.get("tlv_name") and not words(reading.name) & words(ours["tlv_name"]):
            self.disagree(code, "name", "tshark reads %r, corvex %s" % (reading.name, ours["tlv_name"]))
        if reading.complaints and not refused:
            self.disagree(code, "malformed", "; ".join(reading.complaints))
        if refused:
            if known and not reading.complaints:
                self.disagree(code, "refused", ours.get("reason") or ours.get("error") or "")
            return
        self.compare(code, code, reading.fields, ours)


def main():
    args = argparse.ArgumentParser()
    args.add_argument("--tool", required=True)
    args.add_argument("--source", required=True)
    args.add_argument("--work", required=True)
    args = args.parse_args()
    if not shutil.which("tshark"):
        print("tshark oracle: tshark is not installed (apt-get install tshark)", file=sys.stderr)
        return 1 if os.environ.get("CORVEX_REQUIRE_TSHARK") else 77

    fields = read_fields(os.path.join(HERE, "fields.tsv"))
    misreadings = read_misreadings(os.path.join(HERE, "misreadings.tsv"))
    examples = load_examples([os.path.join(args.source, "tests", "data", "extended_tlvs.tsv"),
                              os.path.join(HERE, "examples.tsv")])
    frames = [frame(tlv, i + 1) for i, tlv in enumerate(examples)]
    os.makedirs(args.work, exist_ok=True)
    pcap = os.path.join(args.work, "examples.pcap")
    write_pcap(pcap, frames)

    packets = tshark(pcap)
    run = subprocess.run([args.tool, "--json", pcap], capture_output=True, text=True)
    if run.returncode not in (0, 1):
        print(run.stderr, file=sys.stderr)
        return 1
    messages = {m["packet"]: m for m in map(json.loads, run.stdout.splitlines())}

    oracle = Oracle(fields)
    failed = []
    for i, tlv in enumerate(examples):
        if i >= len(packets) or i + 1 not in messages:
            failed.append("%s: not read by both" % tlv.hex())
            continue
        oracle.example(tlv, Reading(packets[i], frames[i], tlv), messages[i + 1])

    for kind, name in sorted(oracle.unmapped, key=str):
        failed.append("fields.tsv: %s field %s is neither compared nor left out with a reason"
                      % (kind if kind == "cmdu" else "0x%02X" % kind, name))
    for (code, what), detail in sorted(oracle.disagreements.items()):
        if (code, what) in misreadings:
            print("known: 0x%02X %s: %s" % (code, what, detail))
        else:
            failed.append("0x%02X %s: %s" % (code, what, detail))
    for (code, what) in sorted(set(misreadings) - set(oracle.disagreements)):
        failed.append("misreadings.tsv: 0x%02X %s is no longer seen" % (code, what))
    listed = {code for code, _ in misreadings}
    readme = readme_types(os.path.join(args.source, "README.md"))
    for code in sorted(listed - readme):
        failed.append("0x%02X: tshark misreads it, the README's table does not say so" % code)
    for code in sorted(readme - listed):
        failed.append("0x%02X: the README's table lists a misreading the test does not see" % code)

    for line in failed:
        print("FAIL " + line)
    print("%d examples, %d fields compared, %d known misreadings, %d failures"
          % (len(examples), oracle.compared, len(misreadings), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
