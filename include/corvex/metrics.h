/* Records of the link and AP metrics TLVs: the query for and the report of a BSS's
 * metrics, the link metrics of associated and unassociated stations and the traffic
 * statistics of an associated station. */
#ifndef CORVEX_METRICS_H
#define CORVEX_METRICS_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tlv_ap_metric_query_bssid {
    uint8_t bssid[6];
} tlv_ap_metric_query_bssid;

/* 0x93 */
typedef struct tlv_ap_metric_query {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid_nr;
    tlv_ap_metric_query_bssid *ap_metric_query_bssid;
} tlv_ap_metric_query;

/* 0x94: the best-effort parameters always travel; the other three only when their flag
 * is set. */
typedef struct tlv_ap_metrics {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];
    uint8_t channel_utilization;
    uint16_t total_assoc_stas;
    uint8_t is_ac_be; /* 0 or 1; only the low bit travels */
    uint8_t is_ac_bk; /* 0 or 1; only the low bit travels and decides on the parameters */
    uint8_t is_ac_vo; /* likewise */
    uint8_t is_ac_vi; /* likewise */
    uint8_t reserved; /* neither filled nor sent */
    uint8_t service_param_info_be[3];
    uint8_t service_param_info_bk[3];
    uint8_t service_param_info_vo[3];
    uint8_t service_param_info_vi[3];
} tlv_ap_metrics;

typedef struct tlv_assoc_sta_link_metrics_bssid {
    uint8_t bssid[6];
    uint32_t time_delta;
    uint32_t dl_mac_data_rate;
    uint32_t ul_mac_data_rate;
    uint8_t ul_rcpi;
} tlv_assoc_sta_link_metrics_bssid;

/* 0x96 */
typedef struct tlv_assoc_sta_link_metrics {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t addr[6];
    uint8_t bssid_nr;
    tlv_assoc_sta_link_metrics_bssid *sta_link_metrics_bssid;
} tlv_assoc_sta_link_metrics;

typedef struct tlv_unassoc_sta_link_metrics_query_sta {
    uint8_t addr[6];
} tlv_unassoc_sta_link_metrics_query_sta;

typedef struct tlv_unassoc_sta_link_metrics_query_ch {
    uint8_t channel;
    uint8_t sta_mac_nr;
    tlv_unassoc_sta_link_metrics_query_sta *sta_mac;
} tlv_unassoc_sta_link_metrics_query_ch;

/* 0x97 */
typedef struct tlv_unassoc_sta_link_metrics_query {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t op_class;
    uint8_t ch_nr;
    tlv_unassoc_sta_link_metrics_query_ch *unassoc_sta_link_metrics_query_ch;
} tlv_unassoc_sta_link_metrics_query;

typedef struct tlv_unassoc_sta_link_metrics_resp_sta {
    uint8_t addr[6];
    uint8_t channel;
    uint32_t time_delta;
    uint8_t ul_rcpi;
} tlv_unassoc_sta_link_metrics_resp_sta;

/* 0x98 */
typedef struct tlv_unassoc_sta_link_metrics_resp {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t op_class;
    uint8_t sta_nr;
    tlv_unassoc_sta_link_metrics_resp_sta *unassoc_sta_link_metrics_sta;
} tlv_unassoc_sta_link_metrics_resp;

/* 0xA2 */
typedef struct tlv_assoc_sta_traffic_stats {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t addr[6];
    uint32_t bytes_sent;
    uint32_t bytes_received;
    uint32_t packets_sent;
    uint32_t packets_received;
    uint32_t tx_packets_err;
    uint32_t rx_packets_err;
    uint32_t retransmission_cnt;
} tlv_assoc_sta_traffic_stats;

#ifdef __cplusplus
}
#endif

#endif
