/* Records of the channel management TLVs: channel preference, radio operation restriction,
 * transmit power limit, channel selection response and operating channel report. */
#ifndef CORVEX_CHANNELS_H
#define CORVEX_CHANNELS_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tlv_channel_pref_op_class {
    uint8_t op_class;
    uint8_t channel_nr;
    uint8_t *channel_list;     /* channel_nr channel numbers; null when there are none */
    uint8_t preference;        /* 4 bits on the wire */
    uint8_t preference_reason; /* 4 bits on the wire */
} tlv_channel_pref_op_class;

/* 0x8B */
typedef struct tlv_channel_pref {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t ch_preference_op_class_nr;
    tlv_channel_pref_op_class *op_class;
} tlv_channel_pref;

typedef struct tlv_radio_oper_restrict_channel {
    uint8_t channel;
    uint8_t min_freq_sep;
} tlv_radio_oper_restrict_channel;

typedef struct tlv_radio_oper_restrict_op_class {
    uint8_t op_class;
    uint8_t channel_nr;
    tlv_radio_oper_restrict_channel *restricted_channels;
} tlv_radio_oper_restrict_op_class;

/* 0x8C */
typedef struct tlv_radio_oper_restrict {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t op_restricted_op_class_nr;
    tlv_radio_oper_restrict_op_class *restricted_op_class;
} tlv_radio_oper_restrict;

/* 0x8D */
typedef struct tlv_tx_power_limit {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t tx_power_limit;
} tlv_tx_power_limit;

/* 0x8E */
typedef struct tlv_ch_selection_resp {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t response_code;
} tlv_ch_selection_resp;

typedef struct tlv_oper_ch_report_op_class {
    uint8_t op_class;
    uint8_t channel;
} tlv_oper_ch_report_op_class;

/* 0x8F */
typedef struct tlv_oper_ch_report {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t op_ch_op_class_nr;
    tlv_oper_ch_report_op_class *op_ch_op_class;
    uint8_t curr_tx_power;
} tlv_oper_ch_report;

#ifdef __cplusplus
}
#endif

#endif
