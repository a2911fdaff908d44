/* Records of the topology TLVs: End of message, AL MAC address, device information,
 * bridging capabilities and the two neighbour lists. */
#ifndef CORVEX_TOPOLOGY_H
#define CORVEX_TOPOLOGY_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0x00: marks the end of a TLV stream; the value is empty. */
typedef struct tlv_eom {
    uint8_t tlv_type;
    uint16_t tlv_len;
} tlv_eom;

/* 0x01 */
typedef struct tlv_al_mac {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t al_mac_address[6];
} tlv_al_mac;

/* Media-specific information of an IEEE 802.11 interface. */
typedef struct tlv_ieee80211_media_info {
    uint8_t network_membership[6]; /* BSSID */
    uint8_t role;                  /* 4 bits on the wire */
    uint8_t ap_channel_band;
    uint8_t ap_ch_freq_1;
    uint8_t ap_ch_freq_2;
} tlv_ieee80211_media_info;

/* Media-specific information of an IEEE 1901 interface. */
typedef struct tlv_ieee1901_media_info {
    uint8_t network_identifier[7];
} tlv_ieee1901_media_info;

/* Which member is meaningful follows from the interface's media type. */
typedef union tlv_media_specific_data {
    uint8_t dummy;
    tlv_ieee80211_media_info ieee80211;
    tlv_ieee1901_media_info ieee1901;
} tlv_media_specific_data;

typedef struct tlv_device_info_interface {
    uint8_t mac_address[6];
    uint16_t media_type;
    uint8_t media_specific_data_size; /* 10, 7 or 0, as the media type demands */
    tlv_media_specific_data media_specific_data;
} tlv_device_info_interface;

/* 0x03 */
typedef struct tlv_device_info {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t al_mac_address[6];
    uint8_t local_interfaces_nr;
    tlv_device_info_interface *local_interfaces;
} tlv_device_info;

typedef struct tlv_device_bridge_cap_mac {
    uint8_t mac_address[6];
} tlv_device_bridge_cap_mac;

typedef struct tlv_device_bridge_cap_tuple {
    uint8_t bridging_tuple_macs_nr;
    tlv_device_bridge_cap_mac *bridging_tuple_macs;
} tlv_device_bridge_cap_tuple;

/* 0x04 */
typedef struct tlv_device_bridge_cap {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t bridging_tuples_nr;
    tlv_device_bridge_cap_tuple *bridging_tuples;
} tlv_device_bridge_cap;

typedef struct tlv_non1905_neighbor_entry {
    uint8_t mac_address[6];
} tlv_non1905_neighbor_entry;

/* 0x06 */
typedef struct tlv_non1905_neighbor {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t local_mac_address[6];
    uint8_t non_1905_neighbors_nr;
    tlv_non1905_neighbor_entry *non_1905_neighbors;
} tlv_non1905_neighbor;

typedef struct tlv_neighbor_device_entry {
    uint8_t mac_address[6];
    uint8_t bridge_flag; /* 1 when a bridge lies between */
} tlv_neighbor_device_entry;

/* 0x07 */
typedef struct tlv_neighbor_device {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t local_mac_address[6];
    uint8_t neighbors_nr;
    tlv_neighbor_device_entry *neighbors;
} tlv_neighbor_device;

#ifdef __cplusplus
}
#endif

#endif
