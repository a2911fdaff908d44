/* Records of the policy TLVs with which a controller configures an agent: steering policy
 * and metric reporting policy. */
#ifndef CORVEX_POLICIES_H
#define CORVEX_POLICIES_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A client named by a steering policy list. */
typedef struct tlv_steering_policy_sta {
    uint8_t addr[6];
} tlv_steering_policy_sta;

typedef struct tlv_steering_policy_radio {
    uint8_t radio_id[6];
    uint8_t steering_policy;
    uint8_t channel_utilization_thres;
    uint8_t rcpi_steering_thres;
} tlv_steering_policy_radio;

/* 0x89 */
typedef struct tlv_steering_policy {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t local_disallowed_sta_nr;
    tlv_steering_policy_sta *local_disallowed_sta_macs; /* not to be steered by the agent */
    uint8_t btm_disallowed_sta_nr;
    tlv_steering_policy_sta *btm_disallowed_sta_macs; /* not to be steered with BTM */
    uint8_t control_policy_radio_nr;
    tlv_steering_policy_radio *control_policy;
} tlv_steering_policy;

typedef struct tlv_metric_report_policy_radio {
    uint8_t radio_id[6];
    uint8_t rcpi_thres;
    uint8_t rcpi_hysteresis_margin;
    uint8_t channel_utilization_thres;
    uint8_t is_assoc_sta_traffic_stats; /* 0 or 1; only the low bit travels */
    uint8_t is_assoc_sta_link_metrics;  /* 0 or 1; only the low bit travels */
    uint8_t reserved;                   /* neither filled nor sent */
} tlv_metric_report_policy_radio;

/* 0x8A */
typedef struct tlv_metric_report_policy {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t interval;
    uint8_t metric_reporting_policy_radio_nr;
    tlv_metric_report_policy_radio *metric_reporting_policy;
} tlv_metric_report_policy;

#ifdef __cplusplus
}
#endif

#endif
