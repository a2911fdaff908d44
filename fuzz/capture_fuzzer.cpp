// Feeds arbitrary bytes to the inspector's capture path: the pcap reader, the frame parser
// and reassembly, and the codec on every TLV of every message that comes out.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "cmdu_frame.h"
#include "map2.h"
#include "pcap_file.h"
#include "reassembly.h"

using namespace corvex::inspect;

namespace {

void decode_all(Message &m) {
    size_t at = 0;
    while (m.tlvs[at] != 0x00) {
        const size_t size = 3 + (size_t{m.tlvs[at + 1]} << 8 | m.tlvs[at + 2]);
        if (size > m.tlvs.size() - at) std::abort();  // reassembly keeps whole TLVs only
        map_free_tlv_cstruct(map_get_tlv_cstruct(&m.tlvs[at]));
        at += size;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string error;
    Reassembly reassembly;
    const auto packets = read_pcap(std::span(data, size), error);
    for (size_t i = 0; i < packets.size(); ++i) {
        if (auto fragment = parse_cmdu_frame(packets[i].data)) {
            if (auto message = reassembly.add(*fragment, i)) decode_all(*message);
        }
    }
    return 0;
}
