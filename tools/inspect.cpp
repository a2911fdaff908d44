// corvex-inspect: lists the 1905.1 messages of an Ethernet capture (classic pcap) and what
// the codec makes of every TLV in them.
//
//     corvex-inspect CAPTURE.pcap
//
// Exits with 0 when the capture could be read, whatever its messages hold; 1 otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cmdu_frame.h"
#include "map2.h"
#include "pcap_file.h"
#include "reassembly.h"

namespace corvex::inspect {
namespace {

std::string mac_text(const Mac &mac) {
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

// What the codec makes of one wire TLV: decoded, re-encoded to the same bytes or not.
std::string verdict(uint8_t *tlv, size_t size) {
    uint8_t *record = map_get_tlv_cstruct(tlv);
    if (record == nullptr) return "does not decode";
    uint16_t encoded_size = 0;
    uint8_t *encoded = map_put_tlv_cstruct(record, &encoded_size);
    std::string said = "decoded";
    if (encoded == nullptr) {
        said += ", not encodable";
    } else if (encoded_size != size || std::memcmp(encoded, tlv, size) != 0) {
        said += ", encodes differently";
    }
    std::free(encoded);
    map_free_tlv_cstruct(record);
    return said;
}

// The TLVs of a message as the validation routines take them: one pointer per wire TLV,
// End of message left out. Empty when there are more than a CMDU can list.
std::vector<uint8_t *> tlv_pointers(Message &m) {
    std::vector<uint8_t *> tlvs;
    for (size_t at = 0; m.tlvs[at] != 0x00;
         at += 3 + (size_t{m.tlvs[at + 1]} << 8 | m.tlvs[at + 2])) {
        tlvs.push_back(&m.tlvs[at]);
    }
    return tlvs;
}

// Which Multi-AP profile the message satisfies, and for the WSC message which form it has.
std::string profile_verdict(uint16_t type, std::vector<uint8_t *> &tlvs) {
    if (!map_validate_type(type)) return "not a Multi-AP message type";
    if (tlvs.size() > 255) return "too many TLVs to validate";
    cmdu_stream stream{};
    stream.message_type = type;
    stream.nbr_tlv_streams = static_cast<uint8_t>(tlvs.size());
    stream.tlv_stream_list = tlvs.data();
    uint8_t profile = 0xFF;
    uint8_t mode = 0xFF;
    if (!map_get_profile_mode_cmdu_stream(&stream, &profile, &mode)) {
        return "fits neither profile";
    }
    std::string said = "profile " + std::to_string(profile);
    if (mode == 0) said += ", agent form";
    if (mode == 1) said += ", controller form";
    return said;
}

void print_message(Message &m) {
    const CmduFragment &h = m.header;
    const char *name = map_stringify_cmdu_type(h.message_type);
    std::printf("packet %zu: %s > %s  %s 0x%04x  mid %u%s", m.first_packet + 1,
                mac_text(h.source).c_str(), mac_text(h.destination).c_str(),
                *name != '\0' ? name : "type", h.message_type, h.message_id,
                h.relay ? "  relayed" : "");
    if (m.fragments > 1) std::printf("  %d fragments", m.fragments);
    std::printf("\n");
    if (h.fragment_id != 0) std::printf("  (earlier fragments missing)\n");
    if (!m.terminated) std::printf("  (no End of message TLV)\n");

    std::vector<uint8_t *> tlvs = tlv_pointers(m);
    // Diagnostics of the library go to standard error; flush first so the two streams
    // stay in order when they share a terminal.
    std::fflush(stdout);
    const std::string profile = profile_verdict(h.message_type, tlvs);
    std::printf("  %s\n", profile.c_str());
    for (uint8_t *tlv : tlvs) {
        const size_t size = 3 + (size_t{tlv[1]} << 8 | tlv[2]);
        std::fflush(stdout);
        const std::string said = verdict(tlv, size);
        std::printf("  %-46s %5zu  %s\n", map_stringify_tlv_type(tlv[0]), size - 3, said.c_str());
    }
}

bool read_file(const char *path, std::vector<uint8_t> &out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace
}  // namespace corvex::inspect

int main(int argc, char **argv) {
    using namespace corvex::inspect;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CAPTURE.pcap\n", argv[0]);
        return 1;
    }
    std::vector<uint8_t> file;
    if (!read_file(argv[1], file)) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::string error;
    const std::vector<Packet> packets = read_pcap(file, error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    Reassembly reassembly;
    for (size_t i = 0; i < packets.size(); ++i) {
        const auto fragment = parse_cmdu_frame(packets[i].data);
        if (!fragment.has_value()) continue;
        if (auto message = reassembly.add(*fragment, i)) print_message(*message);
    }
    for (Message &m : reassembly.unfinished()) {
        std::printf("(last fragment missing) ");
        print_message(m);
    }
    return 0;
}
