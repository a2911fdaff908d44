/* Records of the service and BSS inventory TLVs: supported and searched services, the AP
 * radio identifier, the operational BSSs of each radio and the clients of each BSS. */
#ifndef CORVEX_INVENTORY_H
#define CORVEX_INVENTORY_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tlv_supp_service_entry {
    uint8_t service;
} tlv_supp_service_entry;

/* 0x80 */
typedef struct tlv_supp_service {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t supported_services_list; /* a count, despite its name */
    tlv_supp_service_entry *supported_services;
} tlv_supp_service;

/* 0x81 */
typedef struct tlv_searched_service {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t searched_services_list; /* a count, despite its name */
    uint8_t *service;
} tlv_searched_service;

/* 0x82 */
typedef struct tlv_ap_radio_identifier {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radio_id[6];
} tlv_ap_radio_identifier;

typedef struct tlv_ap_oper_bss_entry {
    uint8_t bssid[6];
    uint8_t ssid_len; /* at most 32 */
    char ssid[33];    /* only the first ssid_len bytes are meaningful */
} tlv_ap_oper_bss_entry;

typedef struct tlv_ap_oper_bss_radio {
    uint8_t radio_id[6];
    uint8_t bss_nr;
    tlv_ap_oper_bss_entry *bss;
} tlv_ap_oper_bss_radio;

/* 0x83 */
typedef struct tlv_ap_oper_bss {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t radios_nr;
    tlv_ap_oper_bss_radio *radio;
} tlv_ap_oper_bss;

typedef struct tlv_assoc_client_entry {
    uint8_t client_addr[6];
    uint16_t uptime;
} tlv_assoc_client_entry;

typedef struct tlv_assoc_client_bss {
    uint8_t bssid[6];
    uint16_t assoc_clients_nr; /* 16 bits on the wire as well */
    tlv_assoc_client_entry *clients;
} tlv_assoc_client_bss;

/* 0x84 */
typedef struct tlv_assoc_client {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bss_nr;
    tlv_assoc_client_bss *bss;
} tlv_assoc_client;

#ifdef __cplusplus
}
#endif

#endif
