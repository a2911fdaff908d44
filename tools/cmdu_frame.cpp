/*
 * Locates the 1905.1 header in an Ethernet frame, then walks the TLV bytes behind it. The TLV
 * spans returned point into the caller's buffer, which must outlive them.
 */
#include "cmdu_frame.h"

#include <algorithm>
#include <cstddef>

namespace corvex::inspect {
namespace {

constexpr uint16_t kEthertype1905 = 0x893A;
constexpr uint16_t kEthertypeVlan = 0x8100;
constexpr uint16_t kEthertypeQinQ = 0x88A8;
constexpr size_t kCmduHeader = 8;

uint16_t big_endian(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

}  // namespace

std::optional<CmduFragment> parse_cmdu_frame(std::span<const uint8_t> frame) {
    size_t at = 12;
    if (frame.size() < at + 2) return std::nullopt;
    uint16_t ethertype = big_endian(frame, at);
    // A tag cut off before its inner ethertype ends the loop with the tag's own ethertype, which
    // is refused below. With one tag, `at` goes from 12 to 16, then 18, and the TLVs start at 26.
    while ((ethertype == kEthertypeVlan || ethertype == kEthertypeQinQ) && frame.size() >= at + 6) {
        at += 4;
        ethertype = big_endian(frame, at);
    }
    at += 2;
    if (ethertype != kEthertype1905 || frame.size() < at + kCmduHeader) return std::nullopt;

    CmduFragment f{};
    std::copy_n(frame.begin(), 6, f.destination.begin());
    std::copy_n(frame.begin() + 6, 6, f.source.begin());
    f.message_version = frame[at];
    f.message_type = big_endian(frame, at + 2);
    f.message_id = big_endian(frame, at + 4);
    f.fragment_id = frame[at + 6];
    f.last_fragment = (frame[at + 7] & 0x80) != 0;
    f.relay = (frame[at + 7] & 0x40) != 0;
    f.tlvs = frame.subspan(at + kCmduHeader);
    return f;
}

TlvRun whole_tlvs(std::span<const uint8_t> tlvs) {
    size_t at = 0;
    while (tlvs.size() - at >= 3) {
        if (tlvs[at] == 0x00) return {tlvs.first(at), true};
        const size_t size = 3 + size_t{big_endian(tlvs, at + 1)};
        // The check keeps `at` within the span, so the subtraction in the loop condition cannot
        // wrap.
        if (size > tlvs.size() - at) break;
        at += size;
    }
    return {tlvs.first(at), false};
}

}  // namespace corvex::inspect
