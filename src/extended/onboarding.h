// Multi-AP TLVs of onboarding and of 1905 security: the security capability, integrity and
// encryption, BSS configuration by DPP, DPP and EAPOL frames carried over 1905, chirps and
// bootstrapping URIs. Records and descriptions both live here.
#pragma once

#include <cstdint>

#include "extended/codes.h"
#include "tlv_format.h"

namespace corvex::onboarding {

struct SecurityCapabilityRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t onboarding_protocol;   // 0 DPP
    uint8_t mic_algorithm;         // 0 HMAC-SHA256
    uint8_t encryption_algorithm;  // 0 AES-SIV
};
struct SecurityCapability {
    using Record = SecurityCapabilityRecord;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 3};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP_CODE(r.onboarding_protocol, onboarding_protocol)) &&
               w.u8(NVP_CODE(r.mic_algorithm, mic_algorithm)) &&
               w.u8(NVP_CODE(r.encryption_algorithm, encryption_algorithm));
    }
};

// The 6-byte counters are kept as their bytes, most significant first.
struct MicRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t gtk_key_id;
    uint8_t mic_version;  // 0 for version 1
    uint8_t reserved;
    uint8_t integrity_tx_counter[6];
    uint8_t source_al_mac[6];
    uint16_t mic_size;
    uint8_t *mic;
};
struct Mic {
    using Record = MicRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.packed(bits(NVP(r.gtk_key_id), 6, 2), bits(NVP(r.mic_version, mic_version), 4, 2),
                        bits(NVP(r.reserved), 0, 4)) &&
               w.bytes(NVP(r.integrity_tx_counter)) && w.mac(NVP(r.source_al_mac)) &&
               w.bytes(r.mic_size, NVP(r.mic)) && w.end();
    }
};

struct EncryptedRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t encryption_tx_counter[6];
    uint8_t source_al_mac[6];
    uint8_t destination_al_mac[6];
    uint16_t aes_siv_output_size;
    uint8_t *aes_siv_output;  // the message's TLVs, encrypted
};
struct Encrypted {
    using Record = EncryptedRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(NVP(r.encryption_tx_counter)) && w.mac(NVP(r.source_al_mac)) &&
               w.mac(NVP(r.destination_al_mac)) &&
               w.bytes(r.aes_siv_output_size, NVP(r.aes_siv_output)) && w.end();
    }
};

struct ReportedBss {
    uint8_t bssid[6];
    uint8_t flags;  // backhaul, fronthaul, profile-1 and -2 backhaul disallowed, ... from bit 7
    uint8_t reserved;
    uint8_t ssid_size;
    char *ssid;
};
struct ReportedRadio {
    uint8_t radio_id[6];
    uint8_t bsss_nr;
    ReportedBss *bsss;
};
struct BssConfigurationReportRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radios_nr;
    ReportedRadio *radios;
};
struct BssConfigurationReport {
    using Record = BssConfigurationReportRecord;
    static constexpr Policy policy{};
    static constexpr auto bss = [](auto &w, auto &e) {
        return w.mac(NVP(e.bssid)) && w.u8(NVP_CODE(e.flags, bss_report_flags)) &&
               w.u8(NVP(e.reserved)) && w.sized_text(e.ssid_size, NVP(e.ssid));
    };
    static constexpr auto radio = [](auto &w, auto &e) {
        return w.mac(NVP(e.radio_id)) && w.list(e.bsss_nr, NVP(e.bsss), bss);
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.radios_nr, NVP(r.radios), radio) && w.end();
    }
};

struct BssidRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];
};
struct Bssid {
    using Record = BssidRecord;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 6};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.bssid));
    }
};

// A text that is the whole value (JSON, as DPP writes its objects), kept with a zero after
// it; the record's length says whether it owns it, so an empty value is refused.
struct WholeTextRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t *object;
};
struct BssConfigurationRequest {
    using Record = WholeTextRecord;
    static constexpr Policy policy{.rule = LengthRule::non_empty};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.rest_text(r.tlv_len, NVP(r.object));
    }
};
struct BssConfigurationResponse : BssConfigurationRequest {};

struct AkmSuite {
    uint8_t oui[3];
    uint8_t suite_type;
};
struct AkmSuiteCapabilitiesRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t backhaul_suites_nr;
    AkmSuite *backhaul_suites;
    uint8_t fronthaul_suites_nr;
    AkmSuite *fronthaul_suites;
};
struct AkmSuiteCapabilities {
    using Record = AkmSuiteCapabilitiesRecord;
    static constexpr Policy policy{};
    static constexpr auto suite = [](auto &w, auto &e) {
        return w.bytes(NVP(e.oui)) && w.u8(NVP_CODE(e.suite_type));
    };
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.list(r.backhaul_suites_nr, NVP(r.backhaul_suites), suite) &&
               w.list(r.fronthaul_suites_nr, NVP(r.fronthaul_suites), suite) && w.end();
    }
};

// The frame stays bytes as it came: senders differ on whether it starts at the Category
// byte or at the Public Action byte, and either way nothing is lost.
struct EncapDppRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t enrollee_mac_present;
    uint8_t reserved_bit_6;
    uint8_t gas_frame;  // 0 a DPP public action frame, 1 a GAS frame
    uint8_t reserved;
    uint8_t destination_sta_mac[6];
    uint8_t frame_type;
    uint16_t frame_size;
    uint8_t *frame;
};
struct EncapDpp {
    using Record = EncapDppRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.packed(bits(NVP(r.enrollee_mac_present, present), 7, 1),
                        bits(NVP(r.reserved_bit_6), 6, 1),
                        bits(NVP(r.gas_frame, dpp_frame_kind), 5, 1),
                        bits(NVP(r.reserved), 0, 5)) &&
               w.when(low_bit_set(r.enrollee_mac_present),
                      [&] { return w.mac(NVP(r.destination_sta_mac)); }) &&
               w.u8(NVP_CODE(r.frame_type)) && w.bytes(r.frame_size, NVP(r.frame)) && w.end();
    }
};

// A whole frame of another protocol as the value.
struct WholeFrameRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint16_t frame_size;
    uint8_t *frame;
};
struct EncapEapol {
    using Record = WholeFrameRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.bytes(rest(r.frame_size), NVP(r.frame));
    }
};
// As for the encapsulated DPP frame, the Category byte may or may not lead.
struct DppMessage : EncapEapol {};

struct DppUriNotificationRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t local_interface_mac[6];
    uint8_t bsta_mac[6];
    uint8_t *uri;
};
struct DppUriNotification {
    using Record = DppUriNotificationRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.mac(NVP(r.radio_id)) && w.mac(NVP(r.local_interface_mac)) &&
               w.mac(NVP(r.bsta_mac)) && w.rest_text(r.tlv_len, NVP(r.uri));
    }
};

struct CceIndicationRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t advertise_cce;  // 1 start advertising, 0 stop
};
struct CceIndication {
    using Record = CceIndicationRecord;
    static constexpr Policy policy{.rule = LengthRule::exact, .fixed = 1};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.u8(NVP(r.advertise_cce, cce_advertisement));
    }
};

struct ChirpValueRecord {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t enrollee_mac_present;
    uint8_t hash_validity;  // 1 establish the DPP authentication state, 0 purge it
    uint8_t reserved;
    uint8_t enrollee_mac[6];
    uint8_t hash_size;
    uint8_t *hash;
};
struct ChirpValue {
    using Record = ChirpValueRecord;
    static constexpr Policy policy{};
    template <class W, class R>
    static bool walk(W &w, R &r) {
        return w.packed(bits(NVP(r.enrollee_mac_present, present), 7, 1),
                        bits(NVP(r.hash_validity, hash_validity), 6, 1),
                        bits(NVP(r.reserved), 0, 6)) &&
               w.when(low_bit_set(r.enrollee_mac_present),
                      [&] { return w.mac(NVP(r.enrollee_mac)); }) &&
               w.bytes(r.hash_size, NVP(r.hash)) && w.end();
    }
};

// The types of this family: the code and the description of each.
// clang-format off
#define CORVEX_EXTENDED_ONBOARDING_TYPES(X) \
    X(onboarding, MAP_TLV_1905_LAYER_SECURITY_CAPABILITY, SecurityCapability) \
    X(onboarding, MAP_TLV_MIC, Mic) \
    X(onboarding, MAP_TLV_ENCRYPTED, Encrypted) \
    X(onboarding, MAP_TLV_BSS_CONFIGURATION_REPORT, BssConfigurationReport) \
    X(onboarding, MAP_TLV_BSSID, Bssid) \
    X(onboarding, MAP_TLV_BSS_CONFIGURATION_REQUEST, BssConfigurationRequest) \
    X(onboarding, MAP_TLV_BSS_CONFIGURATION_RESPONSE, BssConfigurationResponse) \
    X(onboarding, MAP_TLV_AKM_SUITE_CAPABILITIES, AkmSuiteCapabilities) \
    X(onboarding, MAP_TLV_1905_ENCAP_DPP, EncapDpp) \
    X(onboarding, MAP_TLV_1905_ENCAP_EAPOL, EncapEapol) \
    X(onboarding, MAP_TLV_DPP_BOOTSTRAPPING_URI_NOTIFICATION, DppUriNotification) \
    X(onboarding, MAP_TLV_DPP_MESSAGE, DppMessage) \
    X(onboarding, MAP_TLV_DPP_CCE_INDICATION, CceIndication) \
    X(onboarding, MAP_TLV_DPP_CHIRP_VALUE, ChirpValue)
// clang-format on

CORVEX_EXTENDED_ONBOARDING_TYPES(CORVEX_DECLARE_FORMAT)

}  // namespace corvex::onboarding
