// Link metric TLVs: wire vectors, the length rules that decide the number of entries, and
// the fields that naive codecs get wrong (byte order, the whole-byte bridge flag).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "codec.h"
#include "map2.h"
#include "out_of_memory.h"
#include "wire_vectors.h"

namespace corvex::testing {
namespace {

// Twelve value bytes, the local AL address and then the neighbor's, start every vector. The fifth
// octet differs between them (dd against 99), so swapped addresses show up.
const std::string kAddresses = "02aabbccdd01 02aabbcc9901";
// Transmitter entries: interfaces, media type, bridge flag, packet errors, transmitted
// packets, MAC throughput capacity, link availability, PHY rate.
const std::string kTxFirst = "02aabbccdd10 02aabbcc9910 0101 05 00000102 0000ffff 03e8 0064 0300";
// All-ones and all-zero counters sit at the edges of the 32-bit fields, where sign extension or a
// narrow intermediate would show.
const std::string kTxSecond = "02aabbccdd11 02aabbcc9911 0000 00 ffffffff 00000000 0001 0000 ffff";
// Receiver entries: interfaces, media type, packet errors, packets received, RSSI.
const std::string kRxFirst = "02aabbccdd10 02aabbcc9910 0105 00000102 00010000 c4";
// A receiver entry takes 6+6+2+4+4+1 = 23 bytes against 29 for a transmitter entry, so the two
// directions need separate length arithmetic.
const std::string kRxSecond = "02aabbccdd11 02aabbcc9911 0201 00000000 ffffffff 00";

TEST(LinkMetricWire, DecodesAndEncodesBack) {
    // Declared lengths are 12 address bytes plus whole entries: 0x29 = 12+29, 0x46 = 12+2*29, 0x23
    // = 12+23, 0x3a = 12+2*23.
    const std::string vectors[] = {
        "09 0029 " + kAddresses + kTxFirst,
        "09 0046 " + kAddresses + kTxFirst + kTxSecond,
        "0a 0023 " + kAddresses + kRxFirst,
        "0a 003a " + kAddresses + kRxFirst + kRxSecond,
    };
    for (const auto &text : vectors) expect_round_trip({text.c_str(), text.c_str(), nullptr});
}

// A wire TLV of the given declared length, its value bytes all set.
Bytes of_length(uint8_t type, size_t length) {
    // Three header bytes precede the value: one of type, two of length. The uniform filler leaves
    // the length as the only thing that varies between cases of one type.
    Bytes wire(3 + length, 0x5A);
    wire[0] = type;
    // The length goes out high byte first. The casts drop anything above 16 bits, so callers must
    // stay at or below 65535; the largest case here is 12+29*257 = 7465.
    wire[1] = static_cast<uint8_t>(length >> 8);
    wire[2] = static_cast<uint8_t>(length);
    return wire;
}

// The number of entries the decoder finds, or nothing when it rejects the value.
std::optional<int> entries_of(const Bytes &wire) {
    auto record = decode(wire);
    if (record == nullptr) return std::nullopt;
    // The type byte picks the struct for the cast. Anything but the transmitter type is read as a
    // receiver record, so pass only these two types.
    if (wire[0] == TLV_TYPE_TRANSMITTER_LINK_METRIC) {
        const auto *tx = reinterpret_cast<const tlv_tx_link_metric *>(record.get());
        EXPECT_NE(tx->transmitter_link_metrics, nullptr);
        return tx->transmitter_link_metrics_nr;
    }
    const auto *rx = reinterpret_cast<const tlv_rx_link_metric *>(record.get());
    EXPECT_NE(rx->receiver_link_metrics, nullptr);
    return rx->receiver_link_metrics_nr;
}

TEST(LinkMetricWire, TheLengthDecidesTheEntriesOrRejectsSilently) {
    struct Case {
        uint8_t type;
        size_t length;
        // Empty means rejected, which is distinct from a decoded record with zero entries; no case
        // expects the latter.
        std::optional<int> entries;
    };
    constexpr uint8_t tx = TLV_TYPE_TRANSMITTER_LINK_METRIC;
    constexpr uint8_t rx = TLV_TYPE_RECEIVER_LINK_METRIC;
    // A length passes when what remains after 12 is a nonzero multiple of the entry size and the
    // quotient is at most 255. For tx, 70 leaves 58 = 2*29, while 69 leaves 57 and fails. At 257
    // entries a wrapped count would be a plausible 1, which makes that case worth having beside
    // 256.
    const Case cases[] = {
        {tx, 0, std::nullopt},
        {tx, 11, std::nullopt},
        {tx, 12, std::nullopt},  // no entry at all
        {tx, 40, std::nullopt},
        {tx, 41, 1},
        {tx, 42, std::nullopt},
        {tx, 69, std::nullopt},
        {tx, 70, 2},
        {tx, 12 + 29 * 255, 255},
        {tx, 12 + 29 * 256, std::nullopt},  // a count byte would wrap to 0
        {tx, 12 + 29 * 257, std::nullopt},
        {rx, 12, std::nullopt},
        {rx, 34, std::nullopt},
        {rx, 35, 1},
        {rx, 36, std::nullopt},
        {rx, 58, 2},
        {rx, 12 + 23 * 255, 255},
        {rx, 12 + 23 * 256, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("type " + hex_byte(c.type) + ", length " + std::to_string(c.length));
        // The inner expectation checks the count while stderr is captured, and the outer one
        // requires that nothing was printed, on rejection as well as on success.
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(entries_of(of_length(c.type, c.length)), c.entries); }),
                  "");
    }
}

TEST(LinkMetricFields, TransmitterEntriesAreBigEndianAndKeepTheWholeBridgeByte) {
    auto r = decode<tlv_tx_link_metric>(hex("09 0046 " + kAddresses + kTxFirst + kTxSecond));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tlv_len, 70);
    EXPECT_EQ(r->local_al_address[5], 0x01);
    EXPECT_EQ(r->neighbor_al_address[4], 0x99);
    // Fatal on mismatch, because the checks below index entries 0 and 1.
    ASSERT_EQ(r->transmitter_link_metrics_nr, 2);
    const auto &first = r->transmitter_link_metrics[0];
    EXPECT_EQ(first.local_interface_address[5], 0x10);
    EXPECT_EQ(first.neighbor_interface_address[4], 0x99);
    EXPECT_EQ(first.intf_type, 0x0101);
    // 5 is neither 0 nor 1, so a codec that reduces the flag to a boolean or keeps only the low
    // bit would yield 1 and fail.
    EXPECT_EQ(first.bridge_flag, 5);
    // 00000102 is 1*256+2 = 258; read in the opposite byte order it would be 0x02010000.
    EXPECT_EQ(first.packet_errors, 258U);
    EXPECT_EQ(first.transmitted_packets, 0xFFFFU);
    EXPECT_EQ(first.mac_throughput_capacity, 1000);
    EXPECT_EQ(first.link_availability, 100);
    EXPECT_EQ(first.phy_rate, 0x0300);
    EXPECT_EQ(r->transmitter_link_metrics[1].packet_errors, 0xFFFFFFFFU);
    EXPECT_EQ(r->transmitter_link_metrics[1].phy_rate, 0xFFFF);

    tlv_tx_link_metric_entry link{};
    link.bridge_flag = 5;
    link.packet_errors = 258;
    link.phy_rate = 0x0300;
    // The length field is left at 0, yet 3+41 bytes are expected, so the encoder has to work out
    // the size from the link count. The record only points at the local link, which must outlive
    // the encode call.
    tlv_tx_link_metric record{TLV_TYPE_TRANSMITTER_LINK_METRIC, 0, {}, {}, 1, &link};
    auto wire = encode(&record);
    ASSERT_TRUE(wire.has_value());
    ASSERT_EQ(wire->size(), 3U + 41U);
    // Offsets add up as 3 header bytes, 12 address bytes, then 6+6+2 = 14 bytes of entry before
    // the flag. The packet errors follow at 15 to 18, and the PHY rate closes the entry.
    EXPECT_EQ((*wire)[3 + 12 + 14], 0x05);
    EXPECT_EQ(Bytes(wire->begin() + 3 + 12 + 15, wire->begin() + 3 + 12 + 19), hex("00000102"));
    EXPECT_EQ(Bytes(wire->end() - 2, wire->end()), hex("0300"));
}

TEST(LinkMetricFields, ReceiverEntriesAreReadInWireOrder) {
    auto r = decode<tlv_rx_link_metric>(hex("0a 003a " + kAddresses + kRxFirst + kRxSecond));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->receiver_link_metrics_nr, 2);
    const auto &first = r->receiver_link_metrics[0];
    EXPECT_EQ(first.intf_type, 0x0105);
    EXPECT_EQ(first.packet_errors, 258U);
    EXPECT_EQ(first.packets_received, 0x10000U);
    // The RSSI is expected as the raw unsigned byte, 196; a signed 8-bit field would give -60 and
    // fail.
    EXPECT_EQ(first.rssi, 0xC4);
    const auto &second = r->receiver_link_metrics[1];
    // The second entry starts 23 bytes after the first, so a wrong stride would show in its
    // address.
    EXPECT_EQ(second.local_interface_address[5], 0x11);
    EXPECT_EQ(second.packets_received, 0xFFFFFFFFU);
    EXPECT_EQ(second.rssi, 0);
}

// The encoder sends a record without links, which no decoder accepts back.
TEST(LinkMetricFields, NoLinksEncodesTheAddressesOnly) {
    tlv_tx_link_metric tx{TLV_TYPE_TRANSMITTER_LINK_METRIC, 0, {1, 2, 3, 4, 5, 6}, {}, 0, nullptr};
    tlv_rx_link_metric rx{TLV_TYPE_RECEIVER_LINK_METRIC, 0, {1, 2, 3, 4, 5, 6}, {}, 0, nullptr};
    // The two structs are unrelated types, so the loop goes through untyped pointers and the
    // encoder must tell them apart by the type stored in the record.
    for (const void *record : {static_cast<const void *>(&tx), static_cast<const void *>(&rx)}) {
        auto wire = encode(record);
        ASSERT_TRUE(wire.has_value());
        ASSERT_EQ(wire->size(), 15U);
        // Length 000c is the 12 address bytes, not the 0 held in the record, and 01 02 opens the
        // local address.
        EXPECT_EQ(Bytes(wire->begin() + 1, wire->begin() + 5), hex("000c 0102"));
        EXPECT_EQ(stderr_of([&] { EXPECT_EQ(decode(*wire), nullptr); }), "");
    }
}

TEST(LinkMetricFields, OutOfMemoryTextsDifferBetweenTheDirections) {
    struct Case {
        std::string wire;
        // The receiver text has a space before the exclamation mark. The comparison depends on it,
        // so keep both spellings as they are.
        const char *encoder_says;
    };
    const Case cases[] = {
        {"09 0029 " + kAddresses + kTxFirst, "Insufficient memory!\n"},
        {"0a 0023 " + kAddresses + kRxFirst, "Insufficient memory !\n"},
    };
    for (const auto &c : cases) {
        // The record, the entry array.
        expect_decoder_texts(c.wire, {"Insufficient memory!\n", "Insufficient memory!\n"});
        expect_encoder_text(c.wire, c.encoder_says);
    }
}

}  // namespace
}  // namespace corvex::testing
