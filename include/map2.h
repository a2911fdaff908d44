/* The public interface of the corvex message codec: IEEE 1905.1 and Multi-AP TLVs and CMDUs.
 *
 * Every TLV record begins with tlv_type (u8) and tlv_len (u16) and crosses this interface
 * as a uint8_t pointer to its first byte. Records returned by the library belong to the
 * caller until released with map_free_tlv_cstruct; encoded buffers are released with free.
 *
 * This header compiles as C11 and as C++. */
#ifndef MAP2_H
#define MAP2_H

#include "corvex/autoconfig.h"
#include "corvex/backhaul.h"
#include "corvex/beacon.h"
#include "corvex/cac.h"
#include "corvex/capabilities.h"
#include "corvex/channel_scan.h"
#include "corvex/channels.h"
#include "corvex/clients.h"
#include "corvex/cmdu.h"
#include "corvex/common.h"
#include "corvex/higher_layer.h"
#include "corvex/inventory.h"
#include "corvex/link_metrics.h"
#include "corvex/metrics.h"
#include "corvex/policies.h"
#include "corvex/profile2.h"
#include "corvex/profile2_metrics.h"
#include "corvex/profile2_steering.h"
#include "corvex/steering.h"
#include "corvex/topology.h"
#include "corvex/tunneling.h"

#ifdef __cplusplus
extern "C" {
#endif

/* TLV types; the names are those map_stringify_tlv_type returns. */
#define TLV_TYPE_END_OF_MESSAGE 0x00
#define TLV_TYPE_AL_MAC_ADDRESS_TYPE 0x01
#define TLV_TYPE_DEVICE_INFORMATION_TYPE 0x03
#define TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES 0x04
#define TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST 0x06
#define TLV_TYPE_NEIGHBOR_DEVICE_LIST 0x07
#define TLV_TYPE_TRANSMITTER_LINK_METRIC 0x09
#define TLV_TYPE_RECEIVER_LINK_METRIC 0x0A
#define TLV_TYPE_SEARCHED_ROLE 0x0D
#define TLV_TYPE_AUTOCONFIG_FREQ_BAND 0x0E
#define TLV_TYPE_SUPPORTED_ROLE 0x0F
#define TLV_TYPE_SUPPORTED_FREQ_BAND 0x10
#define TLV_TYPE_WSC 0x11
#define MAP_TLV_SUPPORTED_SERVICE 0x80
#define MAP_TLV_SEARCHED_SERVICE 0x81
#define MAP_TLV_AP_RADIO_IDENTIFIER 0x82
#define MAP_TLV_AP_OPERATIONAL_BSS 0x83
#define MAP_TLV_ASSOCIATED_CLIENTS 0x84
#define MAP_TLV_AP_RADIO_BASIC_CAPABILITIES 0x85
#define MAP_TLV_AP_HT_CAPABILITIES 0x86
#define MAP_TLV_AP_VHT_CAPABILITIES 0x87
#define MAP_TLV_AP_HE_CAPABILITIES 0x88
#define MAP_TLV_STEERING_POLICY 0x89
#define MAP_TLV_METRIC_REPORTING_POLICY 0x8A
#define MAP_TLV_CHANNEL_PREFERENCE 0x8B
#define MAP_TLV_RADIO_OPERATION_RESTRICTION 0x8C
#define MAP_TLV_TRANSMIT_POWER_LIMIT 0x8D
#define MAP_TLV_CHANNEL_SELECTION_RESPONSE 0x8E
#define MAP_TLV_OPERATING_CHANNEL_REPORT 0x8F
#define MAP_TLV_CLIENT_INFO 0x90
#define MAP_TLV_CLIENT_CAPABILITY_REPORT 0x91
#define MAP_TLV_CLIENT_ASSOCIATION_EVENT 0x92
#define MAP_TLV_AP_METRIC_QUERY 0x93
#define MAP_TLV_AP_METRICS 0x94
#define MAP_TLV_STA_MAC_ADDRESS 0x95
#define MAP_TLV_ASSOCIATED_STA_LINK_METRICS 0x96
#define MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_QUERY 0x97
#define MAP_TLV_UNASSOCIATED_STA_LINK_METRICS_RESPONSE 0x98
#define MAP_TLV_BEACON_METRICS_QUERY 0x99
#define MAP_TLV_BEACON_METRICS_RESPONSE 0x9A
#define MAP_TLV_STEERING_REQUEST 0x9B
#define MAP_TLV_STEERING_BTM_REPORT 0x9C
#define MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST 0x9D
#define MAP_TLV_BACKHAUL_STEERING_REQUEST 0x9E
#define MAP_TLV_BACKHAUL_STEERING_RESPONSE 0x9F
#define MAP_TLV_HIGHER_LAYER_DATA 0xA0
#define MAP_TLV_AP_CAPABILITY 0xA1
#define MAP_TLV_ASSOCIATED_STA_TRAFFIC_STATS 0xA2
#define MAP_TLV_ERROR_CODE 0xA3
#define MAP_TLV_CHANNEL_SCAN_REPORTING_POLICY 0xA4
#define MAP_TLV_CHANNEL_SCAN_CAPABILITY 0xA5
#define MAP_TLV_CHANNEL_SCAN_REQ 0xA6
#define MAP_TLV_CHANNEL_SCAN_RES 0xA7
#define MAP_TLV_TIMESTAMP 0xA8
#define MAP_TLV_CAC_REQ 0xAD
#define MAP_TLV_CAC_TERMINATION 0xAE
#define MAP_TLV_CAC_COMPLETION_REPORT 0xAF
#define MAP_TLV_CAC_STATUS_REPORT 0xB1
#define MAP_TLV_CAC_CAPABILITY 0xB2
#define MAP_TLV_MULTIAP_PROFILE 0xB3
#define MAP_TLV_PROFILE2_AP_CAPABILITY 0xB4
#define MAP_TLV_DEFAULT_8021Q_SETTINGS 0xB5
#define MAP_TLV_TRAFFIC_SEPARATION_POLICY 0xB6
#define MAP_TLV_PROFILE2_ERR_CODE 0xBC
#define MAP_TLV_AP_RADIO_ADV_CAPABILITY 0xBE
#define MAP_TLV_ASSOCIATION_STATUS_NOTIF 0xBF
#define MAP_TLV_SOURCE_INFO 0xC0
#define MAP_TLV_TUNNELED_MSG_TYPE 0xC1
#define MAP_TLV_TUNNELED 0xC2
#define MAP_TLV_PROFILE2_STEERING_REQ 0xC3
#define MAP_TLV_UNSUCCESS_ASSOCIATION_POLICY 0xC4
#define MAP_TLV_METRIC_COLLECTION_INTERVAL 0xC5
#define MAP_TLV_RADIO_METRICS 0xC6
#define MAP_TLV_AP_EXTENDED_METRICS 0xC7
#define MAP_TLV_ASSOCIATED_STA_EXT_LINK_METRICS 0xC8
#define MAP_TLV_STATUS_CODE 0xC9
#define MAP_TLV_REASON_CODE 0xCA
#define MAP_TLV_BACKHAUL_STA_RADIO_CAPABILITY 0xCB
#define MAP_TLV_BACKHAUL_BSS_CONFIG 0xD0

/* The size of the first wire TLV of a stream, header included, computed in 16 bits;
 * 0 for a null pointer. */
CORVEX_API uint16_t map_get_first_tlv_length(uint8_t *tlv_stream);

/* Decodes one wire TLV into a new record, or returns null. The caller guarantees that the
 * 3 header bytes and the declared number of value bytes are readable; nothing beyond them
 * is read. */
CORVEX_API uint8_t *map_get_tlv_cstruct(uint8_t *packet_stream);

/* Encodes a record into a new wire TLV (release it with free), or returns null. When len is
 * not null it receives the size of the wire TLV, or 0 on failure. */
CORVEX_API uint8_t *map_put_tlv_cstruct(uint8_t *memory_structure, uint16_t *len);

/* Releases a record's heap members and the record itself. */
CORVEX_API void map_free_tlv_cstruct(uint8_t *tlv);

/* Releases only a record's heap members; the record's own storage stays with the caller. */
CORVEX_API void tlv_free_internal_members(uint8_t *tlv);

/* True when both records have the same type and encode to the same bytes. */
CORVEX_API bool map_compare_tlv_cstructs(uint8_t *memory_structure_1, uint8_t *memory_structure_2);

/* The constant name of a TLV type, or "UNKNOWN". */
CORVEX_API char *map_stringify_tlv_type(uint8_t tlv_type);

#ifdef __cplusplus
}
#endif

#endif
