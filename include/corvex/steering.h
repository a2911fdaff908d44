/* Records of the steering and association control TLVs: client steering request and BTM
 * report, client association control, and backhaul steering request and response. */
#ifndef CORVEX_STEERING_H
#define CORVEX_STEERING_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A station to steer. */
typedef struct tlv_steer_Req_sta {
    uint8_t addr[6];
} tlv_steer_Req_sta;

typedef struct tlv_steer_Req_target_bssid {
    uint8_t bssid[6];
    uint8_t op_class;
    uint8_t channel;
} tlv_steer_Req_target_bssid;

/* 0x9B */
typedef struct tlv_steer_Req {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];
    uint8_t request_mode;          /* 0 or 1; only the low bit travels */
    uint8_t btm_disassoc_imminent; /* 0 or 1; only the low bit travels */
    uint8_t btm_abridged;          /* 0 or 1; only the low bit travels */
    uint8_t reserved;              /* neither filled nor sent */
    uint16_t steer_opp_window;
    uint16_t btm_disassoc_timer;
    uint8_t sta_list_cnt;
    tlv_steer_Req_sta *steering_req_macs;
    uint8_t target_bssid_list_cnt;
    tlv_steer_Req_target_bssid *steering_req_target_bssids;
} tlv_steer_Req;

/* 0x9C */
typedef struct tlv_steer_btm_report {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];
    uint8_t sta_mac_addr[6];
    uint8_t status_code;
    uint8_t target_bssid[6]; /* travels only when status_code is not 0 */
} tlv_steer_btm_report;

typedef struct tlv_client_assoc_control_req_sta {
    uint8_t addr[6];
} tlv_client_assoc_control_req_sta;

/* 0x9D */
typedef struct tlv_client_assoc_control_req {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];
    uint8_t assoc_control;
    uint16_t validity_period;
    uint8_t sta_list_cnt;
    tlv_client_assoc_control_req_sta *client_assoc_ctrl_req_stas;
} tlv_client_assoc_control_req;

/* 0x9E */
typedef struct tlv_backhaul_steer_req {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t addr[6]; /* the backhaul station */
    uint8_t bssid[6];
    uint8_t op_class;
    uint8_t channel;
} tlv_backhaul_steer_req;

/* 0x9F */
typedef struct tlv_backhaul_steer_resp {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t addr[6]; /* the backhaul station */
    uint8_t bssid[6];
    uint8_t res_code;
} tlv_backhaul_steer_resp;

#ifdef __cplusplus
}
#endif

#endif
