#!/usr/bin/env python3
# Checks that an SVG drawn from the map parses as XML and that its texts name each device:
#   check_svg.py FILE.svg "TEXT|TEXT..."
import sys
import xml.etree.ElementTree as ElementTree

path, wanted = sys.argv[1], sys.argv[2].split("|")
root = ElementTree.parse(path).getroot()
if not root.tag.endswith("svg"):
    sys.exit(f"{path}: the root element is {root.tag}, not svg")
texts = [t.text or "" for t in root.iter() if t.tag.endswith("}text") or t.tag == "text"]
missing = [w for w in wanted if w not in texts]
if missing:
    sys.exit(f"{path}: no text says {missing}; the texts are {texts}")
