/* Records of the beacon metrics TLVs: the query with which a controller has a station
 * measure beacons, and the response that carries the station's report back. */
#ifndef CORVEX_BEACON_H
#define CORVEX_BEACON_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tlv_beacon_metrics_query_ch_report {
    uint8_t report_len; /* 1 for op_class + the number of channels; never 0 */
    uint8_t op_class;
    uint8_t *ch_list; /* report_len - 1 channel numbers; null when there are none */
} tlv_beacon_metrics_query_ch_report;

/* 0x99 */
typedef struct tlv_beacon_metrics_query {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t sta_addr[6];
    uint8_t op_class;
    uint8_t channel;
    uint8_t bssid[6];
    uint8_t reporting_detail;
    uint8_t ssid_len; /* at most 32 */
    char ssid[33];    /* only the first ssid_len bytes are meaningful */
    uint8_t ch_reports_nr;
    tlv_beacon_metrics_query_ch_report *ch_report;
    uint8_t elem_ids_nr;
    uint8_t *elem_list;
} tlv_beacon_metrics_query;

/* 0x9A */
typedef struct tlv_beacon_metrics_resp {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t sta_addr[6];
    uint8_t reserved;        /* carried through as it is */
    uint8_t report_elems_nr; /* bytes of report_elem, despite its name */
    uint8_t *report_elem;    /* the measurement report elements, unread */
} tlv_beacon_metrics_resp;

#ifdef __cplusplus
}
#endif

#endif
