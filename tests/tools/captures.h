// Captures made in the tests: 1905.1 frames, classic pcap and pcapng files around them, and
// the tool's path run on them with its output and errors kept as text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <string_view>
#include "capture.h"
#include "inspect_run.h"

namespace corvex::tool::testing {

using Bytes = std::vector<uint8_t>;

// "03 00 07 aa..." (blanks are ignored) into bytes.
inline Bytes hex(std::string_view text) {
    Bytes out;
    int high = -1;
    for (const char c : text) {
        if (c == ' ') continue;
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    return out;
}

inline const std::string kController = "02ccddeeff01";
inline const std::string kAgent = "02aabbccdd11";
inline const std::string kMulticast = "0180c2000013";

// The 8-byte 1905.1 header and `tlvs` behind an Ethernet header with optional VLAN tags
// ("8100 0064"), padded to the Ethernet minimum as a receiver sees it.
inline Bytes frame(uint16_t type, uint16_t mid, uint8_t fragment, bool last,
                   const std::string &tlvs, const std::string &tags = "",
                   const std::string &source = kAgent) {
    char header[40];
    std::snprintf(header, sizeof header, "893a 00 00 %04x %04x %02x %02x", type, mid, fragment,
                  last ? 0x80 : 0x00);
    Bytes f = hex(kController + source + tags + header + tlvs);
    if (f.size() < 60) f.resize(60, 0);
    return f;
}

// The same frame as a sender writes it, before the Ethernet padding.
inline Bytes unpadded(uint16_t type, uint16_t mid, const std::string &tlvs) {
    Bytes f = frame(type, mid, 0, true, tlvs);
    f.resize(14 + 8 + hex(tlvs).size());
    return f;
}

struct Record {
    Bytes data;
    uint32_t original_size = 0;  // 0: as captured
};

inline void put32(Bytes &out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void put16(Bytes &out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A classic little-endian pcap, one second between packets.
inline Bytes pcap(const std::vector<Record> &records, uint32_t link_type = 1) {
    Bytes out;
    put32(out, 0xA1B2C3D4);
    put16(out, 2);
    put16(out, 4);
    put32(out, 0);
    put32(out, 0);
    put32(out, 65535);
    put32(out, link_type);
    uint32_t second = 1700000000;
    for (const Record &r : records) {
        put32(out, second++);
        put32(out, 0);
        put32(out, static_cast<uint32_t>(r.data.size()));
        put32(out, r.original_size != 0 ? r.original_size : static_cast<uint32_t>(r.data.size()));
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    return out;
}

inline Bytes pcap(const std::vector<Bytes> &frames, uint32_t link_type = 1) {
    std::vector<Record> records;
    records.reserve(frames.size());
    for (const Bytes &f : frames) records.push_back({f, 0});
    return pcap(records, link_type);
}

// When a pcapng's packets were taken: all at `timestamp`, in microseconds unless the
// interface says it counts in units of 10^-resolution seconds (if_tsresol).
struct PcapngClock {
    uint64_t timestamp = 1000000;
    std::optional<uint8_t> resolution;
};

// A pcapng with one Ethernet interface and one enhanced packet block per frame.
inline Bytes pcapng(const std::vector<Bytes> &frames, const PcapngClock &clock = {}) {
    Bytes out;
    auto block = [&out](uint32_t type, const Bytes &body) {
        const uint32_t size = static_cast<uint32_t>(12 + body.size());
        put32(out, type);
        put32(out, size);
        out.insert(out.end(), body.begin(), body.end());
        put32(out, size);
    };
    Bytes section;
    put32(section, 0x1A2B3C4D);
    put16(section, 1);
    put16(section, 0);
    put32(section, 0xFFFFFFFF);
    put32(section, 0xFFFFFFFF);
    block(0x0A0D0D0A, section);
    Bytes interface;
    put16(interface, 1);
    put16(interface, 0);
    put32(interface, 65535);
    if (clock.resolution) {
        put16(interface, 9);  // if_tsresol
        put16(interface, 1);
        interface.insert(interface.end(), {*clock.resolution, 0, 0, 0});
        put32(interface, 0);  // end of options
    }
    block(1, interface);
    for (const Bytes &f : frames) {
        Bytes packet;
        put32(packet, 0);
        put32(packet, static_cast<uint32_t>(clock.timestamp >> 32));
        put32(packet, static_cast<uint32_t>(clock.timestamp));
        put32(packet, static_cast<uint32_t>(f.size()));
        put32(packet, static_cast<uint32_t>(f.size()));
        packet.insert(packet.end(), f.begin(), f.end());
        packet.resize((packet.size() + 3) / 4 * 4, 0);
        block(6, packet);
    }
    return out;
}

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string contents(std::FILE *file, char *&buffer, size_t &size) {
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The tool's path on a capture held in memory.
inline ToolRun inspect(const Bytes &capture, const InspectOptions &options = {}) {
    ToolRun run;
    std::string error;
    auto source = Capture::open_memory(capture, error);
    if (source == nullptr) {
        run.status = kUnreadable;
        run.err = error;
        return run;
    }
    char *out_buffer = nullptr;
    char *err_buffer = nullptr;
    size_t out_size = 0;
    size_t err_size = 0;
    std::FILE *out = open_memstream(&out_buffer, &out_size);
    std::FILE *err = open_memstream(&err_buffer, &err_size);
    run.status = inspect_capture(*source, options, "capture", out, err);
    run.out = contents(out, out_buffer, out_size);
    run.err = contents(err, err_buffer, err_size);
    return run;
}

inline InspectOptions json_options() {
    InspectOptions o;
    o.style.json = true;
    return o;
}

}  // namespace corvex::tool::testing
