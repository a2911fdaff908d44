/* CMDUs: the decoded record and the raw-stream record, the count rules and transmission
 * types of the validator table, the CMDU type constants and the CMDU-layer functions. */
#ifndef CORVEX_CMDU_H
#define CORVEX_CMDU_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* CMDU types; the names are those map_stringify_cmdu_type returns. */
#define CMDU_TYPE_TOPOLOGY_NOTIFICATION 0x0001
#define CMDU_TYPE_TOPOLOGY_QUERY 0x0002
#define CMDU_TYPE_TOPOLOGY_RESPONSE 0x0003
#define CMDU_TYPE_AP_AUTOCONFIGURATION_SEARCH 0x0007
#define CMDU_TYPE_AP_AUTOCONFIGURATION_RESPONSE 0x0008
#define CMDU_TYPE_AP_AUTOCONFIGURATION_WSC 0x0009
#define CMDU_1905_ACK 0x8000
#define CMDU_AP_CAPABILITY_QUERY 0x8001
#define CMDU_AP_CAPABILITY_REPORT 0x8002
#define CMDU_POLICY_CONFIG_REQ 0x8003
#define CMDU_CHANNEL_PREFERENCE_QUERY 0x8004
#define CMDU_CHANNEL_PREFERENCE_REPORT 0x8005
#define CMDU_CHANNEL_SELECTION_REQ 0x8006
#define CMDU_CHANNEL_SELECTION_RESPONSE 0x8007
#define CMDU_OPERATING_CHANNEL_REPORT 0x8008
#define CMDU_CLIENT_CAPABILITY_QUERY 0x8009
#define CMDU_CLIENT_CAPABILITY_REPORT 0x800A
#define CMDU_AP_METRICS_QUERY 0x800B
#define CMDU_AP_METRICS_RESPONSE 0x800C
#define CMDU_ASSOC_STA_LINK_METRICS_QUERY 0x800D
#define CMDU_ASSOC_STA_LINK_METRICS_RESPONSE 0x800E
#define CMDU_UNASSOC_STA_LINK_METRIC_QUERY 0x800F
#define CMDU_UNASSOC_STA_LINK_METRIC_RESPONSE 0x8010
#define CMDU_BEACON_METRICS_QUERY 0x8011
#define CMDU_BEACON_METRICS_RESPONSE 0x8012
#define CMDU_COMBINED_INFRA_METRICS 0x8013
#define CMDU_CLIENT_STEERING_REQUEST 0x8014
#define CMDU_CLIENT_STEERING_BTM_REPORT 0x8015
#define CMDU_CLIENT_ASSOC_CONTROL_REQUEST 0x8016
#define CMDU_STEERING_COMPLETED 0x8017
#define CMDU_HIGHER_LAYER_DATA 0x8018
#define CMDU_BACKHAUL_STEER_REQUEST 0x8019
#define CMDU_BACKHAUL_STEER_RESPONSE 0x801A
#define CMDU_CHANNEL_SCAN_REQUEST 0x801B
#define CMDU_CHANNEL_SCAN_REPORT 0x801C
#define CMDU_CAC_REQUEST 0x8020
#define CMDU_CAC_TERMINATION 0x8021
#define CMDU_CLIENT_DISASSOCIATION_STATS 0x8022
#define CMDU_ERROR_RESPONSE 0x8024
#define CMDU_ASSOCIATION_STATUS_NOTIFICATION 0x8025
#define CMDU_TUNNELED 0x8026
#define CMDU_BACKHAUL_STA_CAPABILITY_QUERY 0x8027
#define CMDU_BACKHAUL_STA_CAPABILITY_REPORT 0x8028
#define CMDU_FAILED_CONNECTION 0x8033

/* How often a TLV type may occur in a CMDU; stored as u8. */
enum {
    TLIST_EMPTY = 0,           /* must not appear */
    TLIST_ZEROORMORE_TLVS = 1, /* any number of times */
    TLIST_ZEROORONE_TLV = 2,   /* at most once */
    TLIST_ONE_TLV = 3,         /* exactly once */
    TLIST_ONEORMORE_TLVS = 4,  /* at least once */
    TLIST_INVALID = 5          /* lookup result: no rule for the type; never in the table */
};

/* How a CMDU type travels; stored as u8. */
enum {
    TRANSMISSION_UNICAST = 0,
    TRANSMISSION_RELIABLE_MULTICAST = 1,
    TRANSMISSION_RELAYED_MULTICAST = 2
};

/* A decoded CMDU. It owns the tlvs array and every record in it (map_free_cmdu). */
typedef struct cmdu_cstruct {
    uint8_t message_version;
    uint16_t message_type;
    uint16_t message_id;
    char intf_name[16]; /* receiving interface, NUL-terminated */
    uint8_t origin[6];  /* sender's MAC address */
    uint8_t relay_indicator;
    uint8_t num_tlvs;
    uint8_t **tlvs; /* num_tlvs TLV records in stream order; null when there are none */
} cmdu_cstruct;

/* A CMDU whose TLVs are raw wire TLVs. The End-of-message TLV is not listed. */
typedef struct cmdu_stream {
    uint8_t message_version;
    uint16_t message_type;
    uint16_t message_id;
    uint8_t relay_indicator;
    uint8_t nbr_tlv_streams;
    uint8_t **tlv_stream_list; /* each points at the type byte of one wire TLV */
} cmdu_stream;

/* The name of a CMDU type, or an empty string for a type the library does not know. */
CORVEX_API char *map_stringify_cmdu_type(uint16_t cmdu_type);

/* Finds the type of a name (exact, case-sensitive). *cmdu_type is 0xFFFF unless found. */
CORVEX_API bool map_cmdu_string_to_type(char *cmdu_string, uint16_t *cmdu_type);

/* True for the CMDU types that answer a request. */
CORVEX_API bool map_is_response_cmdu(uint16_t cmdu_type);

/* True when the library knows the CMDU type. */
CORVEX_API bool map_validate_type(uint16_t cmdu_type);

/* The type's relay flag; false for an unknown type. */
CORVEX_API bool map_get_relay_bit(uint16_t cmdu_type);

/* The type's TRANSMISSION_* value; 0 (unicast) also for an unknown type. */
CORVEX_API uint8_t map_get_transmission_type(uint16_t cmdu_type);

/* Walks the validator table, resolving every name in it; writes nothing. */
CORVEX_API void map_dump_cmdu_validator(void);

/* True when the listed TLVs satisfy the rules of the CMDU type under the given profile (1
 * or 2). For the WSC CMDU, controller selects the controller's form rather than the
 * agent's. */
CORVEX_API bool map_validate_cmdu_stream(const struct cmdu_stream *p, uint8_t profile,
                                         bool controller);

/* Finds the profile (1 or 2) whose rules the listed TLVs satisfy, 1 when both do, and for
 * the WSC CMDU its form (0 agent, 1 controller). Out-parameters may be null; they hold
 * 0xFF when nothing was determined. */
CORVEX_API bool map_get_profile_mode_cmdu_stream(const struct cmdu_stream *p, uint8_t *profile,
                                                 uint8_t *mode);

/* Decodes the TLV stream of a received CMDU, which must end with an End-of-message TLV.
 * TLVs that do not decode (also for want of memory) are left out and reported. Null for an
 * unknown CMDU type, for more than 255 TLVs, or when the record or its array cannot be
 * allocated. rxif and srcmac may be null; rxif is cut to 15 characters. */
CORVEX_API struct cmdu_cstruct *map_build_cmdu(uint16_t type, uint16_t mid, const char *rxif,
                                               uint8_t *srcmac, uint8_t *tlvs);

/* The number of TLVs before the End-of-message TLV (at most 255), tracing each TLV on
 * standard output. */
CORVEX_API uint8_t map_count_tlvs_in_stream(uint8_t *tlv_stream);

/* The number of whole TLVs within the first stream_len bytes, before any End-of-message
 * TLV (at most 255). Reads nothing beyond stream_len. */
CORVEX_API uint8_t map_count_tlvs_safe(uint8_t *tlv_stream, size_t stream_len);

/* Releases a CMDU record, its records and its array. */
CORVEX_API void map_free_cmdu(struct cmdu_cstruct *c);

/* Releases the first nbr_streams entries of a tlv_stream_list, then the list. */
CORVEX_API void map_free_tlv_stream_list(uint8_t **packet_streams, uint8_t nbr_streams);

/* True when both CMDUs have the same header and records that encode alike; the receiving
 * interface and the sender take no part. */
CORVEX_API bool map_compare_cmdu_cstruct(const struct cmdu_cstruct *memory_structure_1,
                                         const struct cmdu_cstruct *memory_structure_2);

#ifdef __cplusplus
}
#endif

#endif
