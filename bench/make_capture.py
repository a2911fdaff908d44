#!/usr/bin/env python3
# The bundled onboarding exchange over and over, each copy with mids and times of its own
# and, with "changing", as a real network's would, with fields that change each time:
# the clients in the neighbour lists, the station steered, the channel preference, the
# nonce of WSC M1. Capabilities, profiles and acknowledgements stay as they are.
# With "distinct", also no two messages have the same shape: each carries, after the
# source's TLVs, eight more whose types spell its number in base 6 and whose fields come
# from it, so nothing the tool remembers of one message serves another.
# With "paired", each copy keeps the source's pairing of replies to requests: its mids are
# the source's, moved by the same step.
#   bench/make_capture.py FRAMES JSONL changing|distinct|same [paired] > OUT.jsonl
import copy, json, sys
wanted, source, kind = int(sys.argv[1]), sys.argv[2], sys.argv[3]
changing, distinct = kind in ("changing", "distinct"), kind == "distinct"
paired = sys.argv[4:] == ["paired"]
messages = [json.loads(line) for line in open(source)]
def station(i):
    return "3c:2e:%02x:%02x:%02x:%02x" % (i >> 24 & 0xFF, i >> 16 & 0xFF, i >> 8 & 0xFF, i & 0xFF)
def extra(digit, i):
    return [
        {"tlv_type": 0x01, "al_mac_address": station(i)},
        {"tlv_type": 0x0E, "freq_band": i % 3},
        {"tlv_type": 0x82, "radio_id": station(i ^ 0xFFFFFF)},
        {"tlv_type": 0xB5, "primary_vid": i % 4094 + 1, "pcp": i % 8},
        {"tlv_type": 0xC5, "collection_interval": i & 0xFFFFFFFF},
        {"tlv_type": 0xB3, "profile": i % 3 + 1},
    ][digit]
def spelled(i):
    return [extra(i // 6 ** d % 6, i) for d in range(8)]
sent = 0
i = 0
while sent < wanted:
    m = copy.deepcopy(messages[i % len(messages)])
    m["mid"] = (m["mid"] + 32 * (i // len(messages)) if paired else i) & 0xFFFF
    m["time"] = "2024-05-01T%02d:%02d:%02d.%06dZ" % (i // 3600000 % 24, i // 60000 % 60, i // 1000 % 60, i % 1000 * 1000)
    for tlv in m["tlvs"] if changing else []:
        if tlv["tlv_type"] == 0x06:
            tlv["non_1905_neighbors"][i % 100]["mac_address"] = station(i)
        elif tlv["tlv_type"] == 0x9B:
            tlv["steering_req_macs"][0]["addr"] = station(i)
        elif tlv["tlv_type"] == 0x9C:
            tlv["sta_mac_addr"] = station(i)
        elif tlv["tlv_type"] == 0x8B:
            tlv["op_class"][1]["preference"] = i % 16
        elif tlv["tlv_type"] == 0x11 and m["tlvs"][0]["tlv_type"] == 0x85:
            tlv["wsc_frame"] = tlv["wsc_frame"][:-8] + "%08x" % (i & 0xFFFFFFFF)
    if distinct:
        m["tlvs"] += spelled(i)
    print(json.dumps(m, separators=(",", ":")))
    sent += 2 if m["message_type"] == 3 else 1  # the topology response takes two frames
    i += 1
