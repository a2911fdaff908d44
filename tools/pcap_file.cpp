/*
 * Walks a classic pcap image held in memory. The magic number settles the byte order for every
 * later header field, and each record's captured length leads to the record after it. Bounds are
 * checked before the bytes behind them are read, and one bad record discards the packets already
 * found.
 */
#include "pcap_file.h"

#include <cstddef>

namespace corvex::inspect {
namespace {

constexpr uint32_t kMagicMicro = 0xA1B2C3D4;
constexpr uint32_t kMagicNano = 0xA1B23C4D;
constexpr uint32_t kLinkEthernet = 1;
constexpr size_t kFileHeader = 24;
constexpr size_t kRecordHeader = 16;

uint32_t little_endian(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

// Reverses the four bytes, so 0xA1B2C3D4 becomes 0xD4C3B2A1 and back.
uint32_t swapped(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

}  // namespace

std::vector<Packet> read_pcap(std::span<const uint8_t> file, std::string &error) {
    if (file.size() < kFileHeader) {
        error = "too short for a pcap file header";
        return {};
    }
    const uint32_t magic = little_endian(file, 0);
    const bool swap = magic == swapped(kMagicMicro) || magic == swapped(kMagicNano);
    if (!swap && magic != kMagicMicro && magic != kMagicNano) {
        error = "not a pcap file (pcapng is not supported)";
        return {};
    }
    auto field = [&](size_t at) {
        const uint32_t v = little_endian(file, at);
        return swap ? swapped(v) : v;
    };
    if (field(20) != kLinkEthernet) {
        error = "not an Ethernet capture";
        return {};
    }

    std::vector<Packet> packets;
    size_t at = kFileHeader;
    while (at < file.size()) {
        // `at` is below the size here, so the subtraction cannot wrap.
        if (file.size() - at < kRecordHeader) {
            error = "the last packet record is cut short";
            return {};
        }
        const uint32_t captured = field(at + 8);
        at += kRecordHeader;
        // Compared with what is left, since `at + captured` could wrap where size_t has 32 bits.
        if (captured > file.size() - at) {
            error = "a packet runs past the end of the file";
            return {};
        }
        // `at` has moved past the record header, so the time fields lie 16 and 12 bytes back.
        packets.push_back(
            {field(at - kRecordHeader), field(at - kRecordHeader + 4), file.subspan(at, captured)});
        at += captured;
    }
    return packets;
}

}  // namespace corvex::inspect
