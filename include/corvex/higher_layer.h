/* Records of the higher-layer data TLV, which carries the payload of another protocol
 * unread, and of the error code TLV, which reports an error concerning one station. */
#ifndef CORVEX_HIGHER_LAYER_H
#define CORVEX_HIGHER_LAYER_H

#include "common.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 0xA0 */
typedef struct tlv_higher_layer_data {
    uint8_t tlv_type;
    /* As received. The record owns `payload` only while this is not 0: a record built by
     * hand around a payload of its own keeps it at 0. */
    uint16_t tlv_len;
    uint8_t protocol;
    /* A text ended by a zero byte; only the bytes before the first zero are sent. */
    uint8_t *payload;
} tlv_higher_layer_data;

/* 0xA3: the reason code travels before the address. */
typedef struct tlv_error_code {
    uint8_t tlv_type;
    uint16_t tlv_len;
    uint8_t reason_code;
    uint8_t addr[6];
} tlv_error_code;

#ifdef __cplusplus
}
#endif

#endif
