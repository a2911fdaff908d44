/* Records of the profile-2 steering and association policy TLVs: the profile-2 steering
 * request, the unsuccessful association policy and the status and reason codes. */
#ifndef CORVEX_PROFILE2_STEERING_H
#define CORVEX_PROFILE2_STEERING_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A station to steer. */
typedef struct tlv_profile2_steer_req_sta {
    uint8_t mac[6];
} tlv_profile2_steer_req_sta;

/* A BSS to steer to. */
typedef struct tlv_profile2_steer_req_target {
    uint8_t bssid[6];
    uint8_t bss_op_class;
    uint8_t bss_ch;
    uint8_t reason_code; /* copied as is */
} tlv_profile2_steer_req_target;

/* 0xC3 */
typedef struct tlv_profile2_steer_req {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];         /* the BSS the stations are steered from */
    uint8_t req_mode;         /* bit 7; only the low bit travels */
    uint8_t btm_imminent_bit; /* bit 6; only the low bit travels */
    uint8_t btm_abridged_bit; /* bit 5; only the low bit travels */
    uint16_t steering_opt_win;
    uint16_t btm_dis_timer;
    uint8_t sta_list_count;
    tlv_profile2_steer_req_sta *sta_mac;
    uint8_t target_bssid_count;
    tlv_profile2_steer_req_target *target_data;
} tlv_profile2_steer_req;

/* 0xC4 */
typedef struct tlv_unsuccess_assoc_policy {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t report; /* bit 7; only the low bit travels */
    uint32_t max_reporting_rate;
} tlv_unsuccess_assoc_policy;

/* 0xC9 */
typedef struct tlv_status_code {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint16_t status_code;
} tlv_status_code;

/* 0xCA */
typedef struct tlv_reason_code {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint16_t reason_code;
} tlv_reason_code;

#ifdef __cplusplus
}
#endif

#endif
