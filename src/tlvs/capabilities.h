// AP and radio capability TLVs: what an agent's APs and radios can do, mostly as bit
// fields packed into shared bytes.
//
// Bits that carry no field are sent as 0 and ignored on receipt. The values with a
// variable part are not checked for their end: bytes after the last field are ignored.
#pragma once

#include "map2.h"
#include "tlv_format.h"

namespace corvex::capabilities {

// The value is a single byte of flags, so the whole layout lies in the bit positions given in
// walk.
struct ApCapability {
    using Record = tlv_ap_cap;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 1};

    // One walk describes the layout for both decoding and encoding, with W supplying the
    // direction. Changing the order or width of a field here therefore changes what is sent and
    // what is accepted together.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        // The numbers after each field are its lowest bit and its width. With the first and third
        // flags set and the second clear, the byte is 0x80 | 0x20 = 0xA0; bits 4 to 0 belong to no
        // field.
        return w.packed(bits(NVP(r.op_ch_metric_reporting, supported), 7, 1),
                        bits(NVP(r.non_op_ch_metric_reporting, supported), 6, 1),
                        bits(NVP(r.agent_init_rcpi_steering, supported), 5, 1));
    }
};

struct RadioBasicCapabilities {
    using Record = tlv_ap_radio_basic_cap;
    static constexpr Policy policy = kNonEmpty;

    static constexpr auto op_class = [](auto &w, auto &e) {
        // The && chain stops at the first step that fails, so the channels are not reached unless
        // the class and its power limit went through. non_op_ch_nr is the count that goes with the
        // channel array.
        return w.u8(NVP(e.op_class)) && w.u8(NVP(e.max_tx_power)) &&
               w.bytes(e.non_op_ch_nr, NVP_CHANNELS(e.channel));
    };

    template <class W, class R>
    static bool walk(W &w, R &r) {
        // max_bss_nr is plain data and sizes nothing here; the number of op_class entries comes
        // from operating_classes_nr.
        return w.mac(NVP(r.radio_id)) && w.u8(NVP(r.max_bss_nr)) &&
               w.list(r.operating_classes_nr, NVP(r.operating_class), op_class);
    }
};

struct HtCapabilities {
    using Record = tlv_ap_ht_cap;
    // Six bytes of radio address plus one packed byte make 7; a field added to walk must be
    // matched here.
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 7};

    // Bit 0 is kept as received, but a sender always clears it.
    template <class W, class R>
    static bool walk(W &w, R &r) {
        // The six fields fill the byte exactly. With tx streams 3, rx streams 1 and only
        // gi_20_support set, it is 0xC0 | 0x10 | 0x08 = 0xD8. A received 0xD9 differs only in
        // setting `reserved`, and encoding that record gives 0xD8 again.
        return w.mac(NVP(r.radio_id)) &&
               w.packed(bits(NVP(r.max_tx_streams_supported, tx_streams), 6, 2),
                        bits(NVP(r.max_rx_streams_supported, rx_streams), 4, 2),
                        bits(NVP(r.gi_20_support, supported), 3, 1),
                        bits(NVP(r.gi_40_support, supported), 2, 1),
                        bits(NVP(r.ht_40_support, supported), 1, 1),
                        bits_decoded_only(NVP(r.reserved), 0, 1));
    }
};

struct VhtCapabilities {
    using Record = tlv_ap_vht_cap;
    // The 12 bytes are the address (6), two 16-bit MCS fields (4) and two packed bytes (2).
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 12};

    template <class W, class R>
    static bool walk(W &w, R &r) {
        // Each packed call makes up one byte, so moving a field from one call to the other changes
        // the layout though the length stays 12. Stream fields of 3 and 3 with only gi_80_support
        // set give 0x60 | 0x0C | 0x02 = 0x6E in the first byte.
        return w.mac(NVP(r.radio_id)) && w.u16(NVP_CODE(r.vht_tx_mcs_supported)) &&
               w.u16(NVP_CODE(r.vht_rx_mcs_supported)) &&
               w.packed(bits(NVP(r.max_tx_streams_supported, tx_streams), 5, 3),
                        bits(NVP(r.max_rx_streams_supported, rx_streams), 2, 3),
                        bits(NVP(r.gi_80_support, supported), 1, 1),
                        bits(NVP(r.gi_160_support, supported), 0, 1)) &&
               w.packed(bits(NVP(r.vht_8080_support, supported), 7, 1),
                        bits(NVP(r.vht_160_support, supported), 6, 1),
                        bits(NVP(r.su_beamformer_capable, supported), 5, 1),
                        bits(NVP(r.mu_beamformer_capable, supported), 4, 1));
    }
};

struct HeCapabilities {
    using Record = tlv_ap_he_cap;
    // The MCS field varies in size, so no exact length can be demanded as for HT and VHT.
    static constexpr Policy policy = kNonEmpty;

    template <class W, class R>
    static bool walk(W &w, R &r) {
        // The two packed bytes come straight after the MCS bytes, so their offset depends on
        // he_mcs_len. The beamformer flags sit at bits 7 and 6 here, not at 5 and 4 as in VHT:
        // both set together with dl_ofdma_capable give 0x80 | 0x40 | 0x02 = 0xC2.
        return w.mac(NVP(r.radio_id)) && w.bytes(r.he_mcs_len, NVP(r.he_mcs_supported)) &&
               w.packed(bits(NVP(r.max_tx_streams_supported, tx_streams), 5, 3),
                        bits(NVP(r.max_rx_streams_supported, rx_streams), 2, 3),
                        bits(NVP(r.he_8080_support, supported), 1, 1),
                        bits(NVP(r.he_160_support, supported), 0, 1)) &&
               w.packed(bits(NVP(r.su_beamformer_capable, supported), 7, 1),
                        bits(NVP(r.mu_beamformer_capable, supported), 6, 1),
                        bits(NVP(r.ul_mu_mimo_capable, supported), 5, 1),
                        bits(NVP(r.ul_mu_mimo_ofdma_capable, supported), 4, 1),
                        bits(NVP(r.dl_mu_mimo_ofdma_capable, supported), 3, 1),
                        bits(NVP(r.ul_ofdma_capable, supported), 2, 1),
                        bits(NVP(r.dl_ofdma_capable, supported), 1, 1));
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_CAPABILITIES_TYPES(X) \
    X(capabilities, MAP_TLV_AP_RADIO_BASIC_CAPABILITIES, RadioBasicCapabilities) \
    X(capabilities, MAP_TLV_AP_HT_CAPABILITIES, HtCapabilities) \
    X(capabilities, MAP_TLV_AP_VHT_CAPABILITIES, VhtCapabilities) \
    X(capabilities, MAP_TLV_AP_HE_CAPABILITIES, HeCapabilities) \
    X(capabilities, MAP_TLV_AP_CAPABILITY, ApCapability)
// clang-format on

CORVEX_CAPABILITIES_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::capabilities
