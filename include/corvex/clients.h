/* Records of the client TLVs: the BSS a client is associated with, the capability report
 * of a client, a client's association event and a station's MAC address. */
#ifndef CORVEX_CLIENTS_H
#define CORVEX_CLIENTS_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0x90 */
typedef struct tlv_client_info {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bssid[6];
    uint8_t client_addr[6];
} tlv_client_info;

/* 0x91 */
typedef struct tlv_client_cap_report {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t result_code; /* 0: a frame body follows; anything else: none */
    /* Only with result code 0, and then never null: the first byte is the length of the
     * whole body, itself included. An empty body is one byte holding 0. */
    uint8_t *frame_body;
} tlv_client_cap_report;

/* 0x92 */
typedef struct tlv_client_assoc_event {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t client_addr[6];
    uint8_t bssid[6];
    uint8_t assoc_event; /* 0 or 1; only the low bit travels */
    uint8_t reserved;    /* neither filled nor sent */
} tlv_client_assoc_event;

/* 0x95 */
typedef struct tlv_sta_mac {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t addr[6];
} tlv_sta_mac;

#ifdef __cplusplus
}
#endif

#endif
