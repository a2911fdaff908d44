/* Records of the association status and tunnelling TLVs: association status notification,
 * source info, tunneled message type and the tunneled frame itself. */
#ifndef CORVEX_TUNNELING_H
#define CORVEX_TUNNELING_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tlv_assoc_status_notif_bss {
    uint8_t bssid[6];
    uint8_t association_allowance;
} tlv_assoc_status_notif_bss;

/* 0xBF */
typedef struct tlv_assoc_status_notif {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t nbr_bssid;
    tlv_assoc_status_notif_bss *data;
} tlv_assoc_status_notif;

/* 0xC0 */
typedef struct tlv_source_info {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t mac[6]; /* the station the tunnelled frame comes from */
} tlv_source_info;

/* 0xC1 */
typedef struct tlv_tunnel_msg_type {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t tunnel_protocol_type;
} tlv_tunnel_msg_type;

/* 0xC2: unlike every other record, tlv_len is read by the encoder. A caller who builds
 * one sets it to the length of frame_body. */
typedef struct tlv_tunneled {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t *frame_body; /* tlv_len bytes */
} tlv_tunneled;

#ifdef __cplusplus
}
#endif

#endif
