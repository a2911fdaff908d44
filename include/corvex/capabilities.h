/* Records of the AP and radio capability TLVs: what an agent's APs and radios can do.
 * Packed capability bits are held one field per byte, shifted down to bit 0. */
#ifndef CORVEX_CAPABILITIES_H
#define CORVEX_CAPABILITIES_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0xA1 */
typedef struct tlv_ap_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t op_ch_metric_reporting;     /* bit 7 */
    uint8_t non_op_ch_metric_reporting; /* bit 6 */
    uint8_t agent_init_rcpi_steering;   /* bit 5 */
    uint8_t reserved;                   /* neither set nor read */
} tlv_ap_cap;

typedef struct tlv_ap_radio_basic_cap_op_class {
    uint8_t op_class;
    uint8_t max_tx_power;
    uint8_t non_op_ch_nr;
    uint8_t *channel; /* the channels of the class the radio cannot operate on */
} tlv_ap_radio_basic_cap_op_class;

/* 0x85 */
typedef struct tlv_ap_radio_basic_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t max_bss_nr;
    uint8_t operating_classes_nr;
    tlv_ap_radio_basic_cap_op_class *operating_class;
} tlv_ap_radio_basic_cap;

/* 0x86 */
typedef struct tlv_ap_ht_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t max_tx_streams_supported; /* bits 7-6 */
    uint8_t max_rx_streams_supported; /* bits 5-4 */
    uint8_t gi_20_support;            /* bit 3 */
    uint8_t gi_40_support;            /* bit 2 */
    uint8_t ht_40_support;            /* bit 1 */
    uint8_t reserved;                 /* bit 0 as received; always sent as 0 */
} tlv_ap_ht_cap;

/* 0x87 */
typedef struct tlv_ap_vht_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint16_t vht_tx_mcs_supported;
    uint16_t vht_rx_mcs_supported;
    uint8_t max_tx_streams_supported; /* first byte, bits 7-5 */
    uint8_t max_rx_streams_supported; /* first byte, bits 4-2 */
    uint8_t gi_80_support;            /* first byte, bit 1 */
    uint8_t gi_160_support;           /* first byte, bit 0 */
    uint8_t vht_8080_support;         /* second byte, bit 7 */
    uint8_t vht_160_support;          /* second byte, bit 6 */
    uint8_t su_beamformer_capable;    /* second byte, bit 5 */
    uint8_t mu_beamformer_capable;    /* second byte, bit 4 */
    uint8_t reserved;                 /* neither set nor read */
} tlv_ap_vht_cap;

/* 0x88 */
typedef struct tlv_ap_he_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t he_mcs_len;
    uint8_t *he_mcs_supported;        /* he_mcs_len opaque bytes */
    uint8_t max_tx_streams_supported; /* first byte, bits 7-5 */
    uint8_t max_rx_streams_supported; /* first byte, bits 4-2 */
    uint8_t he_8080_support;          /* first byte, bit 1 */
    uint8_t he_160_support;           /* first byte, bit 0 */
    uint8_t su_beamformer_capable;    /* second byte, bit 7 */
    uint8_t mu_beamformer_capable;    /* second byte, bit 6 */
    uint8_t ul_mu_mimo_capable;       /* second byte, bit 5 */
    uint8_t ul_mu_mimo_ofdma_capable; /* second byte, bit 4 */
    uint8_t dl_mu_mimo_ofdma_capable; /* second byte, bit 3 */
    uint8_t ul_ofdma_capable;         /* second byte, bit 2 */
    uint8_t dl_ofdma_capable;         /* second byte, bit 1 */
    uint8_t reserved;                 /* neither set nor read */
} tlv_ap_he_cap;

#ifdef __cplusplus
}
#endif

#endif
