/* Records of the channel availability check (CAC) TLVs: request, termination, completion
 * report, status report and capabilities. */
#ifndef CORVEX_CAC_H
#define CORVEX_CAC_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tlv_cac_req_radio {
    uint8_t radio_id[6];
    uint8_t op_class;
    uint8_t ch;
    uint8_t cac_method;      /* 3 bits on the wire */
    uint8_t cac_comp_action; /* 2 bits on the wire */
} tlv_cac_req_radio;

/* 0xAD */
typedef struct tlv_cac_req {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t nbr_radios;
    tlv_cac_req_radio *radio_data;
} tlv_cac_req;

typedef struct tlv_cac_term_radio {
    uint8_t radio_id[6];
    uint8_t op_class;
    uint8_t ch;
} tlv_cac_term_radio;

/* 0xAE */
typedef struct tlv_cac_term {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t nbr_radio;
    tlv_cac_term_radio *radio_data;
} tlv_cac_term;

typedef struct tlv_cac_comp_report_pair {
    uint8_t op_class_detected;
    uint8_t ch_detected;
} tlv_cac_comp_report_pair;

typedef struct tlv_cac_comp_report_radio {
    uint8_t radio_id[6];
    uint8_t op_class;
    uint8_t ch;
    uint8_t completion_status;
    uint8_t nbr_pairs;
    tlv_cac_comp_report_pair *pair_data;
} tlv_cac_comp_report_radio;

/* 0xAF */
typedef struct tlv_cac_comp_report {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t nbr_radios;
    tlv_cac_comp_report_radio *radio_data;
} tlv_cac_comp_report;

/* The entry the three lists of the status report share; its name is the one callers know. */
typedef struct _cacStatusRep {
    uint8_t op_class;
    uint8_t ch;
    uint16_t time; /* the codec does not interpret its unit */
} _cacStatusRep;

/* 0xB1 */
typedef struct tlv_cac_status_report {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t nbr_available_ch;
    _cacStatusRep *ch_data;
    uint8_t nbr_pairs_duration;
    _cacStatusRep *duration_pair_data;
    uint8_t nbr_pairs_coundown;
    _cacStatusRep *count_pair_data; /* countdowns travel in 3 bytes, least significant first */
} tlv_cac_status_report;

typedef struct tlv_cac_cap_op_class {
    uint8_t op_class;
    uint8_t nbr_ch;
    uint8_t *ch; /* nbr_ch channel numbers; null when there are none */
} tlv_cac_cap_op_class;

typedef struct tlv_cac_cap_cac_type {
    uint8_t cac_method_supported;
    uint32_t duration; /* the low 24 bits travel, least significant byte first */
    uint8_t nbr_op_classes;
    tlv_cac_cap_op_class *op_class_data;
} tlv_cac_cap_cac_type;

typedef struct tlv_cac_cap_radio {
    uint8_t radio_id[6];
    uint8_t nbr_cac_types;
    tlv_cac_cap_cac_type *cac_data;
} tlv_cac_cap_radio;

/* 0xB2 */
typedef struct tlv_cac_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint16_t country_code; /* the first character in the high byte */
    uint8_t nbr_radios;
    tlv_cac_cap_radio *radio_data;
} tlv_cac_cap;

#ifdef __cplusplus
}
#endif

#endif
