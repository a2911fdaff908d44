/* Records of the channel scan TLVs: scan reporting policy, scan capabilities, scan request,
 * scan result and timestamp. */
#ifndef CORVEX_CHANNEL_SCAN_H
#define CORVEX_CHANNEL_SCAN_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0xA4 */
typedef struct tlv_ch_scan_rep_policy {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t ch_scans; /* 0 or 1 */
} tlv_ch_scan_rep_policy;

typedef struct tlv_ch_scan_cap_op_class {
    uint8_t op_class;
    uint8_t nbr_ch;
    uint8_t *ch; /* nbr_ch channel numbers; null when there are none */
} tlv_ch_scan_cap_op_class;

typedef struct tlv_ch_scan_cap_radio {
    uint8_t radio_id[6];
    uint8_t on_boot;     /* 0 or 1 */
    uint8_t scan_impact; /* 0 to 3 */
    uint8_t reserve;     /* not used by the codec */
    uint32_t min_scan_interval;
    uint8_t nbr_op_classes;
    tlv_ch_scan_cap_op_class *op_class;
} tlv_ch_scan_cap_radio;

/* 0xA5 */
typedef struct tlv_ch_scan_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t nbr_radios;
    tlv_ch_scan_cap_radio *radio;
} tlv_ch_scan_cap;

typedef struct tlv_ch_scan_req_op_class {
    uint8_t op_class;
    uint8_t nbr_ch;
    uint8_t *ch; /* nbr_ch channel numbers; null when there are none */
} tlv_ch_scan_req_op_class;

typedef struct tlv_ch_scan_req_radio {
    uint8_t radio_id[6];
    uint8_t nbr_op_class;
    tlv_ch_scan_req_op_class *op_class_data;
} tlv_ch_scan_req_radio;

/* 0xA6 */
typedef struct tlv_ch_scan_req {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t fresh_scan; /* the whole byte as it travels */
    uint8_t nbr_radios;
    tlv_ch_scan_req_radio *radio_data;
} tlv_ch_scan_req;

typedef struct tlv_ch_scan_res_neighbor {
    uint8_t bssid[6];
    uint8_t ssid_len;
    char *ssid; /* ssid_len bytes and a zero byte */
    uint8_t signal_strength;
    uint8_t ch_band_len;
    char *ch_bandwidth;           /* ch_band_len bytes and a zero byte */
    uint8_t bss_load_elm_present; /* non-zero: ch_util and sta_count travel */
    uint8_t ch_util;
    uint16_t sta_count;
} tlv_ch_scan_res_neighbor;

/* 0xA7; the fields after scan_res exist only when scan_res is 0. */
typedef struct tlv_ch_scan_res {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t op_class;
    uint8_t ch;
    uint8_t scan_res;
    uint8_t time_len;
    char *timestamp; /* time_len bytes, no zero byte; null when time_len is 0 */
    uint8_t utilization;
    uint8_t noise;
    uint16_t nbr_neighbors;
    tlv_ch_scan_res_neighbor *neighbor_data;
    uint32_t agg_scan_duration;
    uint8_t scan_type; /* 0 or 1 */
} tlv_ch_scan_res;

/* 0xA8 */
typedef struct tlv_timestamp {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t time_len; /* at least 1 in a decoded record */
    char *time;       /* time_len bytes and a zero byte */
} tlv_timestamp;

#ifdef __cplusplus
}
#endif

#endif
