/* Records of the profile-2 capability and traffic separation TLVs: Multi-AP profile,
 * profile-2 AP capability, default 802.1Q settings, traffic separation policy, profile-2
 * error code and AP radio advanced capabilities. */
#ifndef CORVEX_PROFILE2_H
#define CORVEX_PROFILE2_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0xB3 */
typedef struct tlv_map_profile {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t profile;
} tlv_map_profile;

/* 0xB4 */
typedef struct tlv_profile2_ap_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint16_t reserved;    /* kept and sent back as it is */
    uint8_t byte_counter; /* unit of the byte counters; 2 bits on the wire */
    uint8_t max_vids;
} tlv_profile2_ap_cap;

/* 0xB5 */
typedef struct tlv_default_8021q_settings {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint16_t primary_vid;
    uint8_t pcp; /* default priority code point; 3 bits on the wire */
} tlv_default_8021q_settings;

typedef struct tlv_traffic_sep_policy_ssid {
    uint8_t ssid_len;
    char *ssid; /* ssid_len bytes; a decoded one also ends with a zero byte */
    uint16_t vid;
} tlv_traffic_sep_policy_ssid;

/* 0xB6 */
typedef struct tlv_traffic_sep_policy {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t nbr_ssid;
    tlv_traffic_sep_policy_ssid *data;
} tlv_traffic_sep_policy;

/* 0xBC */
typedef struct tlv_profile2_err_code {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t reason_code;
    uint8_t bssid[6]; /* meaningful for reason codes 7 and 8 only */
} tlv_profile2_err_code;

/* 0xBE */
typedef struct tlv_ap_radio_adv_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t combined_front_back; /* 0 or 1 */
    uint8_t combined_p1_p2;      /* 0 or 1 */
} tlv_ap_radio_adv_cap;

#ifdef __cplusplus
}
#endif

#endif
