// Multi-AP TLVs of radios and stations from Wi-Fi 6 on: HE capabilities and station queues,
// anticipated channels, spatial reuse, Wi-Fi 7 capabilities, MLD configurations, affiliated
// metrics and EHT operations. Records and descriptions both live here.
#pragma once

#include <cstdint>

#include "extended/codes.h"
#include "tlv_format.h"

namespace corvex::radio {

// The low four bits of a role's flags are kept as they came: some read them as the length
// of the MCS sets, but the two flag bits above them already decide which sets follow, and
// senders are seen to leave the four bits 0.
struct Wifi6Role {
    uint8_t agent_role;  // 0 AP, 1 non-AP station
    uint8_t he_160;
    uint8_t he_80p80;
    uint8_t mcs_nss_length;
    uint16_t mcs_le80_tx;
    uint16_t mcs_le80_rx;
    uint16_t mcs_160_tx;
    uint16_t mcs_160_rx;
    uint16_t mcs_80p80_tx;
    uint16_t mcs_80p80_rx;
    uint8_t he_flags;  // beamforming, MU-MIMO and OFDMA support, from bit 7
    uint8_t max_dl_mu_mimo_tx;
    uint8_t max_ul_mu_mimo_rx;
    uint8_t max_dl_ofdma_tx;
    uint8_t max_ul_ofdma_rx;
    uint8_t general_flags;  // RTS, MU RTS, multi-BSSID, MU EDCA, TWT requester and responder
};
struct ApWifi6CapabilitiesRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t roles_nr;
    Wifi6Role *roles;
};
struct ApWifi6Capabilities {
    using Record = ApWifi6CapabilitiesRecord;
    static constexpr Policy policy{};
    static constexpr auto role = [](auto &w, auto &e) {
        return w.packed(bits(NVP(e.agent_role, wifi6_agent_role), 6, 2),
                        bits(NVP(e.he_160, supported), 5, 1),
                        bits(NVP(e.he_80p80, supported), 4, 1),
                        bits(NVP(e.mcs_nss_length), 0, 4)) &&
               w.u16(NVP_CODE(e.mcs_le80_tx)) && w.u16(NVP_CODE(e.mcs_le80_rx)) &&
               w.when(low_bit_set(e.he_160),
                      [&] {
                          return w.u16(NVP_CODE(e.mcs_160_tx)) && w.u16(NVP_CODE(e.mcs_160_rx));
                      }) &&
               w.when(low_bit_set(e.he_80p80),
                      [&] {
                          return w.u16(NVP_CODE(e.mcs_80p80_tx)) && w.u16(NVP_CODE(e.mcs_80p80_rx));
                      }) &&
               w.u8(NVP_CODE(e.he_flags, he_flags)) &&
               w.packed(bits(NVP(e.max_dl_mu_mimo_tx), 4, 4),
                        bits(NVP(e.max_ul_mu_mimo_rx), 0, 4)) &&
               w.u8(NVP(e.max_dl_ofdma_tx)) && w.u8(NVP(e.max_ul_ofdma_rx)) &&
               w.u8(NVP_CODE(e.general_flags, wifi6_general_flags));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) && w.list(r.roles_nr, NVP(r.roles), role) && w.end();
    }
};

struct TidQueue {
    uint8_t tid;
    uint8_t queue_size;
};
struct Wifi6StaStatusRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t sta_mac[6];
    uint8_t tids_nr;
    TidQueue *tids;
};
struct Wifi6StaStatus {
    using Record = Wifi6StaStatusRecord;
    static constexpr Policy policy{};
    static constexpr auto tid = [](auto &w, auto &e) {
        return w.u8(NVP(e.tid)) && w.u8(NVP(e.queue_size));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.sta_mac)) && w.list(r.tids_nr, NVP(r.tids), tid) && w.end();
    }
};

// Whether each class ends in 4 reserved bytes is not settled; the value's length tells the
// two forms apart. The form with them is read: a value of the other form does not decode and
// is shown whole, with the reason.
struct AnticipatedClass {
    uint8_t op_class;
    uint8_t channels_nr;
    uint8_t *channels;
    uint8_t reserved[4];
};
struct AnticipatedChannelPreferenceRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t classes_nr;
    AnticipatedClass *classes;
};
struct AnticipatedChannelPreference {
    using Record = AnticipatedChannelPreferenceRecord;
    static constexpr Policy policy{};
    static constexpr auto op_class = [](auto &w, auto &e) {
        return w.u8(NVP(e.op_class)) && w.bytes(e.channels_nr, NVP_CHANNELS(e.channels)) &&
               w.bytes(NVP(e.reserved));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.classes_nr, NVP(r.classes), op_class) && w.end();
    }
};

// Its layout is not settled: the value is kept whole, as bytes.
struct AnticipatedChannelUsageRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint16_t usage_size;
    uint8_t *usage;
};
struct AnticipatedChannelUsage {
    using Record = AnticipatedChannelUsageRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(rest(r.usage_size), NVP(r.usage));
    }
};

// The spatial-reuse parameters of a request and a report: the flags say which are valid,
// and all travel whatever they say. The bitmaps stay bytes in the order of the air.
struct SpatialReuseRequestRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t color_reserved;
    uint8_t bss_color;
    uint8_t sr_flags;  // HESIGA value 15 allowed, SRG and non-SRG valid, PSR disallowed
    uint8_t non_srg_obsspd_max_offset;
    uint8_t srg_obsspd_min_offset;
    uint8_t srg_obsspd_max_offset;
    uint8_t srg_bss_color_bitmap[8];
    uint8_t srg_partial_bssid_bitmap[8];
    uint16_t reserved;
};
struct SpatialReuseRequest {
    using Record = SpatialReuseRequestRecord;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 29};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) &&
               w.packed(bits(NVP(r.color_reserved), 6, 2), bits(NVP(r.bss_color), 0, 6)) &&
               w.u8(NVP_CODE(r.sr_flags, spatial_reuse_flags)) &&
               w.u8(NVP(r.non_srg_obsspd_max_offset)) && w.u8(NVP(r.srg_obsspd_min_offset)) &&
               w.u8(NVP(r.srg_obsspd_max_offset)) && w.bytes(NVP(r.srg_bss_color_bitmap)) &&
               w.bytes(NVP(r.srg_partial_bssid_bitmap)) && w.u16(NVP(r.reserved));
    }
};

struct SpatialReuseReportRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t color_reserved;
    uint8_t partial_bss_color;
    uint8_t bss_color;
    uint8_t sr_flags;
    uint8_t non_srg_obsspd_max_offset;
    uint8_t srg_obsspd_min_offset;
    uint8_t srg_obsspd_max_offset;
    uint8_t srg_bss_color_bitmap[8];
    uint8_t srg_partial_bssid_bitmap[8];
    uint8_t neighbor_bss_color_bitmap[8];
    uint16_t reserved;
};
struct SpatialReuseReport {
    using Record = SpatialReuseReportRecord;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 37};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) &&
               w.packed(bits(NVP(r.color_reserved), 7, 1), bits(NVP(r.partial_bss_color), 6, 1),
                        bits(NVP(r.bss_color), 0, 6)) &&
               w.u8(NVP_CODE(r.sr_flags, spatial_reuse_flags)) &&
               w.u8(NVP(r.non_srg_obsspd_max_offset)) && w.u8(NVP(r.srg_obsspd_min_offset)) &&
               w.u8(NVP(r.srg_obsspd_max_offset)) && w.bytes(NVP(r.srg_bss_color_bitmap)) &&
               w.bytes(NVP(r.srg_partial_bssid_bitmap)) &&
               w.bytes(NVP(r.neighbor_bss_color_bitmap)) && w.u16(NVP(r.reserved));
    }
};

struct SpatialReuseConfigResponseRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t response_code;  // 0 accepted, 1 declined: not supported
};
struct SpatialReuseConfigResponse {
    using Record = SpatialReuseConfigResponseRecord;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 7};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) && w.u8(NVP_CODE(r.response_code, spatial_reuse_response));
    }
};

// A radio another one pairs with in a multi-link mode.
struct LinkRecord {
    uint8_t radio_id[6];
    uint8_t freq_separation;
    uint8_t reserved;
};
struct Wifi7Radio {
    uint8_t radio_id[6];
    uint8_t reserved[24];
    uint16_t radio_flags;  // STR, NSTR, EMLSR, EMLMR support of the AP (bits 15-12), bSTA (7-4)
    uint8_t ap_str_records_nr;
    LinkRecord *ap_str_records;
    uint8_t ap_nstr_records_nr;
    LinkRecord *ap_nstr_records;
    uint8_t ap_emlsr_records_nr;
    LinkRecord *ap_emlsr_records;
    uint8_t ap_emlmr_records_nr;
    LinkRecord *ap_emlmr_records;
    uint8_t bsta_str_records_nr;
    LinkRecord *bsta_str_records;
    uint8_t bsta_nstr_records_nr;
    LinkRecord *bsta_nstr_records;
    uint8_t bsta_emlsr_records_nr;
    LinkRecord *bsta_emlsr_records;
    uint8_t bsta_emlmr_records_nr;
    LinkRecord *bsta_emlmr_records;
};
struct Wifi7AgentCapabilitiesRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t max_mlds;
    uint8_t ap_max_links;
    uint8_t bsta_max_links;
    uint8_t tid_to_link_mapping;
    uint8_t flags_reserved;
    uint8_t reserved[13];
    uint8_t radios_nr;
    Wifi7Radio *radios;
};
struct Wifi7AgentCapabilities {
    using Record = Wifi7AgentCapabilitiesRecord;
    static constexpr Policy policy{};
    static constexpr auto link = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) &&
               w.packed(bits(NVP(e.freq_separation), 3, 5), bits(NVP(e.reserved), 0, 3));
    };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.bytes(NVP(e.reserved)) &&
               w.u16(NVP_CODE(e.radio_flags, mld_radio_flags)) &&
               w.list(e.ap_str_records_nr, NVP(e.ap_str_records), link) &&
               w.list(e.ap_nstr_records_nr, NVP(e.ap_nstr_records), link) &&
               w.list(e.ap_emlsr_records_nr, NVP(e.ap_emlsr_records), link) &&
               w.list(e.ap_emlmr_records_nr, NVP(e.ap_emlmr_records), link) &&
               w.list(e.bsta_str_records_nr, NVP(e.bsta_str_records), link) &&
               w.list(e.bsta_nstr_records_nr, NVP(e.bsta_nstr_records), link) &&
               w.list(e.bsta_emlsr_records_nr, NVP(e.bsta_emlsr_records), link) &&
               w.list(e.bsta_emlmr_records_nr, NVP(e.bsta_emlmr_records), link);
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP(r.max_mlds)) &&
               w.packed(bits(NVP(r.ap_max_links), 4, 4), bits(NVP(r.bsta_max_links), 0, 4)) &&
               w.packed(bits(NVP(r.tid_to_link_mapping, tid_to_link_mapping), 6, 2),
                        bits(NVP(r.flags_reserved), 0, 6)) &&
               w.bytes(NVP(r.reserved)) && w.list(r.radios_nr, NVP(r.radios), radio) && w.end();
    }
};

// The addresses travel whatever their valid bits say.
struct AffiliatedAp {
    uint8_t flags;  // affiliated AP MAC valid (bit 7), link ID valid (bit 6)
    uint8_t radio_id[6];
    uint8_t affiliated_ap_mac[6];
    uint8_t link_id;
    uint8_t reserved[18];
};
struct ApMld {
    uint8_t flags;  // AP MLD MAC valid (bit 7)
    uint8_t ssid_size;
    char *ssid;
    uint8_t ap_mld_mac[6];
    uint8_t mode_flags;  // STR, NSTR, EMLSR, EMLMR from bit 7
    uint8_t reserved[20];
    uint8_t affiliated_aps_nr;
    AffiliatedAp *affiliated_aps;
};
struct ApMldConfigurationRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t ap_mlds_nr;
    ApMld *ap_mlds;
};
struct ApMldConfiguration {
    using Record = ApMldConfigurationRecord;
    static constexpr Policy policy{};
    static constexpr auto affiliated = [](auto &w, auto &e) {
        return w.u8(NVP_CODE(e.flags, affiliated_ap_flags)) && w.mac(NVP(e.radio_id)) &&
               w.mac(NVP(e.affiliated_ap_mac)) && w.u8(NVP(e.link_id)) && w.bytes(NVP(e.reserved));
    };
    static constexpr auto mld = [](auto &w, auto &e) {
        return w.u8(NVP_CODE(e.flags, ap_mld_flags)) && w.sized_text(e.ssid_size, NVP(e.ssid)) &&
               w.mac(NVP(e.ap_mld_mac)) && w.u8(NVP_CODE(e.mode_flags, mld_mode_flags)) &&
               w.bytes(NVP(e.reserved)) &&
               w.list(e.affiliated_aps_nr, NVP(e.affiliated_aps), affiliated);
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.ap_mlds_nr, NVP(r.ap_mlds), mld) && w.end();
    }
};

// Which bit of an affiliated entry's flags marks its address valid is not settled (bit 7,
// as for the AP MLD, or bit 6): the byte is kept whole.
struct AffiliatedBsta {
    uint8_t flags;
    uint8_t radio_id[6];
    uint8_t affiliated_bsta_mac[6];
    uint8_t reserved[19];
};
struct BstaMldConfigurationRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t flags;  // bSTA MLD MAC valid (bit 7), AP MLD MAC valid (bit 6)
    uint8_t bsta_mld_mac[6];
    uint8_t ap_mld_mac[6];
    uint8_t mode_flags;
    uint8_t reserved[17];
    uint8_t affiliated_bstas_nr;
    AffiliatedBsta *affiliated_bstas;
};
struct BstaMldConfiguration {
    using Record = BstaMldConfigurationRecord;
    static constexpr Policy policy{};
    static constexpr auto affiliated = [](auto &w, auto &e) {
        return w.u8(NVP_CODE(e.flags)) && w.mac(NVP(e.radio_id)) &&
               w.mac(NVP(e.affiliated_bsta_mac)) && w.bytes(NVP(e.reserved));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_CODE(r.flags, backhaul_mld_flags)) && w.mac(NVP(r.bsta_mld_mac)) &&
               w.mac(NVP(r.ap_mld_mac)) && w.u8(NVP_CODE(r.mode_flags, mld_mode_flags)) &&
               w.bytes(NVP(r.reserved)) &&
               w.list(r.affiliated_bstas_nr, NVP(r.affiliated_bstas), affiliated) && w.end();
    }
};

struct AffiliatedSta {
    uint8_t bssid[6];
    uint8_t affiliated_sta_mac[6];
    uint8_t reserved[19];
};
struct StaMldConfigurationRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t sta_mld_mac[6];
    uint8_t ap_mld_mac[6];
    uint8_t mode_flags;
    uint8_t reserved[18];
    uint8_t affiliated_stas_nr;
    AffiliatedSta *affiliated_stas;
};
struct StaMldConfiguration {
    using Record = StaMldConfigurationRecord;
    static constexpr Policy policy{};
    static constexpr auto affiliated = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.mac(NVP(e.affiliated_sta_mac)) && w.bytes(NVP(e.reserved));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.sta_mld_mac)) && w.mac(NVP(r.ap_mld_mac)) &&
               w.u8(NVP_CODE(r.mode_flags, mld_mode_flags)) && w.bytes(NVP(r.reserved)) &&
               w.list(r.affiliated_stas_nr, NVP(r.affiliated_stas), affiliated) && w.end();
    }
};

// Newer senders append reserved bytes; they are kept as they came.
struct AffiliatedStaMetricsRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t sta_mac[6];
    uint32_t bytes_sent;
    uint32_t bytes_received;
    uint32_t packets_sent;
    uint32_t packets_received;
    uint32_t packets_sent_errors;
    uint16_t reserved_size;
    uint8_t *reserved;
};
struct AffiliatedStaMetrics {
    using Record = AffiliatedStaMetricsRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.sta_mac)) && w.u32(NVP(r.bytes_sent)) && w.u32(NVP(r.bytes_received)) &&
               w.u32(NVP(r.packets_sent)) && w.u32(NVP(r.packets_received)) &&
               w.u32(NVP(r.packets_sent_errors)) && w.bytes(rest(r.reserved_size), NVP(r.reserved));
    }
};

struct AffiliatedApMetricsRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];
    uint32_t packets_sent;
    uint32_t packets_received;
    uint32_t packets_sent_errors;
    uint32_t unicast_bytes_sent;
    uint32_t unicast_bytes_received;
    uint32_t multicast_bytes_sent;
    uint32_t multicast_bytes_received;
    uint32_t broadcast_bytes_sent;
    uint32_t broadcast_bytes_received;
    uint16_t reserved_size;
    uint8_t *reserved;
};
struct AffiliatedApMetrics {
    using Record = AffiliatedApMetricsRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid)) && w.u32(NVP(r.packets_sent)) &&
               w.u32(NVP(r.packets_received)) && w.u32(NVP(r.packets_sent_errors)) &&
               w.u32(NVP(r.unicast_bytes_sent)) && w.u32(NVP(r.unicast_bytes_received)) &&
               w.u32(NVP(r.multicast_bytes_sent)) && w.u32(NVP(r.multicast_bytes_received)) &&
               w.u32(NVP(r.broadcast_bytes_sent)) && w.u32(NVP(r.broadcast_bytes_received)) &&
               w.bytes(rest(r.reserved_size), NVP(r.reserved));
    }
};

// Every field travels whatever the valid bits say. The MCS and NSS set is read as a
// number in network order, as the fields around it are, and written back the same way, so
// nothing is lost whichever order the sender meant.
struct EhtBss {
    uint8_t bssid[6];
    uint8_t flags;  // operation information and disabled subchannels valid, ... from bit 7
    uint32_t basic_eht_mcs_nss;
    uint8_t control;  // bits 2-0: the channel width, 0 for 20 MHz to 4 for 320 MHz
    uint8_t ccfs0;
    uint8_t ccfs1;
    uint16_t disabled_subchannel_bitmap;
    uint8_t reserved[16];
};
struct EhtRadio {
    uint8_t radio_id[6];
    uint8_t bsss_nr;
    EhtBss *bsss;
    uint8_t reserved[25];
};
struct EhtOperationsRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t reserved[32];
    uint8_t radios_nr;
    EhtRadio *radios;
};
struct EhtOperations {
    using Record = EhtOperationsRecord;
    static constexpr Policy policy{};
    static constexpr auto bss = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.u8(NVP_CODE(e.flags, eht_operation_flags)) &&
               w.u32(NVP_CODE(e.basic_eht_mcs_nss)) && w.u8(NVP_CODE(e.control)) &&
               w.u8(NVP(e.ccfs0)) && w.u8(NVP(e.ccfs1)) &&
               w.u16(NVP_CODE(e.disabled_subchannel_bitmap)) && w.bytes(NVP(e.reserved));
    };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.list(e.bsss_nr, NVP(e.bsss), bss) &&
               w.bytes(NVP(e.reserved));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(NVP(r.reserved)) && w.list(r.radios_nr, NVP(r.radios), radio) && w.end();
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_EXTENDED_RADIO_TYPES(X) \
    X(radio, MAP_TLV_AP_WIFI6_CAPABILITIES, ApWifi6Capabilities) \
    X(radio, MAP_TLV_ASSOCIATED_WIFI6_STA_STATUS_REPORT, Wifi6StaStatus) \
    X(radio, MAP_TLV_ANTICIPATED_CHANNEL_PREFERENCE, AnticipatedChannelPreference) \
    X(radio, MAP_TLV_ANTICIPATED_CHANNEL_USAGE, AnticipatedChannelUsage) \
    X(radio, MAP_TLV_SPATIAL_REUSE_REQUEST, SpatialReuseRequest) \
    X(radio, MAP_TLV_SPATIAL_REUSE_REPORT, SpatialReuseReport) \
    X(radio, MAP_TLV_SPATIAL_REUSE_CONFIG_RESPONSE, SpatialReuseConfigResponse) \
    X(radio, MAP_TLV_WIFI7_AGENT_CAPABILITIES, Wifi7AgentCapabilities) \
    X(radio, MAP_TLV_AGENT_AP_MLD_CONFIGURATION, ApMldConfiguration) \
    X(radio, MAP_TLV_BACKHAUL_STA_MLD_CONFIGURATION, BstaMldConfiguration) \
    X(radio, MAP_TLV_ASSOCIATED_STA_MLD_CONFIGURATION, StaMldConfiguration) \
    X(radio, MAP_TLV_AFFILIATED_STA_METRICS, AffiliatedStaMetrics) \
    X(radio, MAP_TLV_AFFILIATED_AP_METRICS, AffiliatedApMetrics) \
    X(radio, MAP_TLV_EHT_OPERATIONS, EhtOperations)
// clang-format on

CORVEX_EXTENDED_RADIO_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::radio
