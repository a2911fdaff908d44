/* Records of the profile-2 metrics TLVs: metric collection interval, radio metrics, AP
 * extended metrics and associated station extended link metrics. Every metric is copied
 * as a number and not interpreted. */
#ifndef CORVEX_PROFILE2_METRICS_H
#define CORVEX_PROFILE2_METRICS_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0xC5 */
typedef struct tlv_metric_collection_interval {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint32_t collection_interval;
} tlv_metric_collection_interval;

/* 0xC6 */
typedef struct tlv_radio_metrics {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t noise;
    uint8_t transmit;
    uint8_t receive_self;  /* frames received for the radio's own BSSs */
    uint8_t receive_other; /* frames received for other BSSs */
} tlv_radio_metrics;

/* 0xC7 */
typedef struct tlv_ap_ext_metrics {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];
    uint32_t uni_bytes_sent;
    uint32_t uni_bytes_recv;
    uint32_t multi_bytes_sent;
    uint32_t multi_bytes_recv;
    uint32_t bro_bytes_sent;
    uint32_t bro_bytes_recv;
} tlv_ap_ext_metrics;

/* The station's link to one BSS it is associated with. */
typedef struct tlv_assoc_sta_ext_link_metric_bss {
    uint8_t bssid[6];
    uint32_t last_data_dwn_rate;
    uint32_t last_data_up_rate;
    uint32_t uti_recv;
    uint32_t uti_transmit;
} tlv_assoc_sta_ext_link_metric_bss;

/* 0xC8 */
typedef struct tlv_assoc_sta_ext_link_metric {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t mac[6]; /* the associated station */
    uint8_t nbr_bssid;
    tlv_assoc_sta_ext_link_metric_bss *data;
} tlv_assoc_sta_ext_link_metric;

#ifdef __cplusplus
}
#endif

#endif
