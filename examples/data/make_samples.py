#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Writes the bundled samples: topology_response.tlv (one TLV stream) and mesh.pcap (an
Ethernet capture of a few 1905.1 messages: queries, a topology response split over two
fragments, an autoconfiguration search, a notification with a malformed TLV, and a frame
of another protocol in between)."""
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


def cmdu(mtype, mid, tlvs, fragment=0, last=True, relay=False):
    flags = (0x80 if last else 0) | (0x40 if relay else 0)
    return struct.pack('>BBHHBB', 0, 0, mtype, mid, fragment, flags) + tlvs


def ether(dst, src, payload, ethertype=0x893a):
    frame = dst + src + struct.pack('>H', ethertype) + payload
    return frame + bytes(max(0, 60 - len(frame)))  # padded to the Ethernet minimum


frames = [
    ether(MULTICAST, CONTROLLER, cmdu(0x0002, 1, EOM)),
    ether(AGENT, CONTROLLER, cmdu(0x0002, 2, EOM)),
    ether(CONTROLLER, AGENT,
          cmdu(0x0003, 2, device_info + bridging + non1905, fragment=0, last=False)),
    ether(mac('ff:ff:ff:ff:ff:ff'), mac('02:00:00:00:00:99'), b'\x45' + bytes(40), 0x0800),
    ether(CONTROLLER, AGENT,
          cmdu(0x0003, 2, neighbors + services + operational_bss + EOM, fragment=1)),
    ether(MULTICAST, AGENT,
          cmdu(0x0007, 3, tlv(0x01, AGENT_AL) + tlv(0x0d, b'\x00') + tlv(0x0e, b'\x00') +
               services + EOM, relay=True)),
    ether(MULTICAST, AGENT, cmdu(0x0001, 4, tlv(0x01, AGENT_AL[:5]) + EOM, relay=True)),
]
capture = struct.pack('<IHHiIII', 0xa1b2c3d4, 2, 4, 0, 0, 65535, 1)
for i, frame in enumerate(frames):
    capture += struct.pack('<IIII', 1766070000 + i, 1000 * i, len(frame), len(frame)) + frame
with open(os.path.join(HERE, 'mesh.pcap'), 'wb') as f:
    f.write(capture)
