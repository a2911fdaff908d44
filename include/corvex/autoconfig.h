/* Records of the AP autoconfiguration TLVs: the searched and supported role and frequency
 * band, and the opaque Wi-Fi Simple Configuration frame. */
#ifndef CORVEX_AUTOCONFIG_H
#define CORVEX_AUTOCONFIG_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0x0D: any value is decoded; only 0 (registrar) is sent. */
typedef struct tlv_searched_role {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t role;
} tlv_searched_role;

/* 0x0E: any value is decoded; only 0 (2.4 GHz), 1 (5 GHz) and 2 (60 GHz) are sent. */
typedef struct tlv_autoconf_freq_band {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t freq_band;
} tlv_autoconf_freq_band;

/* 0x0F: any value is decoded; only 0 (registrar) is sent. */
typedef struct tlv_supported_role {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t role;
} tlv_supported_role;

/* 0x10: any value is decoded; only 0, 1 and 2 are sent. */
typedef struct tlv_supported_freq_band {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t freq_band;
} tlv_supported_freq_band;

/* 0x11: the frame is the whole value; null when its size is 0. */
typedef struct tlv_wsc {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint16_t wsc_frame_size;
    uint8_t *wsc_frame;
} tlv_wsc;

#ifdef __cplusplus
}
#endif

#endif
