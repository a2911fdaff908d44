#!/usr/bin/env python3
"""Writes the bundled TLV stream topology_response.tlv. The bundled capture
onboarding.pcap is written by `corvex build` from onboarding.jsonl instead."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def tlv(t, v):
    return bytes([t]) + struct.pack('>H', len(v)) + v


def mac(text):
    return bytes.fromhex(text.replace(':', ''))


AGENT = mac('02:aa:bb:cc:dd:11')
AGENT_AL = mac('02:aa:bb:cc:dd:01')
CONTROLLER = mac('02:cc:dd:ee:ff:01')
MULTICAST = mac('01:80:c2:00:00:13')
RADIO = mac('02:aa:bb:cc:dd:10')
EOM = tlv(0x00, b'')

wifi = RADIO + struct.pack('>H', 0x0103) + bytes([10]) + RADIO + bytes([0x00, 0x80, 0x2a, 0x00])
ethernet = AGENT + struct.pack('>H', 0x0001) + bytes([0])
device_info = tlv(0x03, AGENT_AL + bytes([2]) + wifi + ethernet)
bridging = tlv(0x04, bytes([1, 2]) + RADIO + AGENT)
non1905 = tlv(0x06, AGENT + mac('3c:2e:ff:00:00:01') + mac('3c:2e:ff:00:00:02'))
neighbors = tlv(0x07, AGENT + CONTROLLER + bytes([0x80]))
services = tlv(0x80, bytes([1, 0x01]))  # Multi-AP agent
ssid = b'home'
operational_bss = tlv(0x83, bytes([1]) + RADIO + bytes([1]) + RADIO + bytes([len(ssid)]) + ssid)

with open(os.path.join(HERE, 'topology_response.tlv'), 'wb') as f:
    f.write(device_info + bridging + non1905 + neighbors + services + operational_bss + EOM)

