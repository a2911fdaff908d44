/* Records of the link metric TLVs: what one 1905 device measures on its links to one
 * neighbour, for the transmit and the receive direction. */
#ifndef CORVEX_LINK_METRICS_H
#define CORVEX_LINK_METRICS_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One link: a pair of connected interfaces, seen from the transmitting side. */
typedef struct tlv_tx_link_metric_entry {
    uint8_t local_interface_address[6];
    uint8_t neighbor_interface_address[6];
    uint16_t intf_type;  /* IEEE 1905.1 media type */
    uint8_t bridge_flag; /* the whole byte as sent */
    uint32_t packet_errors;
    uint32_t transmitted_packets;
    uint16_t mac_throughput_capacity;
    uint16_t link_availability;
    uint16_t phy_rate;
} tlv_tx_link_metric_entry;

/* 0x09 */
typedef struct tlv_tx_link_metric {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t local_al_address[6];
    uint8_t neighbor_al_address[6];
    uint8_t transmitter_link_metrics_nr;
    tlv_tx_link_metric_entry *transmitter_link_metrics;
} tlv_tx_link_metric;

/* One link, seen from the receiving side. */
typedef struct tlv_rx_link_metric_entry {
    uint8_t local_interface_address[6];
    uint8_t neighbor_interface_address[6];
    uint16_t intf_type; /* IEEE 1905.1 media type */
    uint32_t packet_errors;
    uint32_t packets_received;
    uint8_t rssi;
} tlv_rx_link_metric_entry;

/* 0x0A */
typedef struct tlv_rx_link_metric {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t local_al_address[6];
    uint8_t neighbor_al_address[6];
    uint8_t receiver_link_metrics_nr;
    tlv_rx_link_metric_entry *receiver_link_metrics;
} tlv_rx_link_metric;

#ifdef __cplusplus
}
#endif

#endif
