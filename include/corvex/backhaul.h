/* Records of the backhaul configuration TLVs: backhaul station radio capabilities and
 * backhaul BSS configuration. */
#ifndef CORVEX_BACKHAUL_H
#define CORVEX_BACKHAUL_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0xCB */
typedef struct tlv_backhaul_sta_radio_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
    uint8_t mac_include; /* bit 7; only the low bit travels, and with it the MAC */
    uint8_t mac[6];      /* the backhaul station's; meaningful only with mac_include */
} tlv_backhaul_sta_radio_cap;

/* 0xD0 */
typedef struct tlv_backhaul_bss_config {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];
    uint8_t p1; /* bit 7: profile-1 backhaul stations may not associate */
    uint8_t p2; /* bit 6: profile-2 backhaul stations may not associate */
} tlv_backhaul_bss_config;

#ifdef __cplusplus
}
#endif

#endif
