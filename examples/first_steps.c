/* SPDX-License-Identifier: BSD-2-Clause */
/* First steps with the codec: a record becomes wire bytes, the bytes a record again, and a
 * received TLV stream a CMDU. Exits with 0 when each step works. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <corvex/version.h>
#include <map2.h>

int main(void) {
    /* To send: fill a record; the encoder works out tlv_len. Free the bytes with free(). */
    tlv_al_mac al_mac = {TLV_TYPE_AL_MAC_ADDRESS_TYPE, 0, {0x02, 0x11, 0x22, 0x33, 0x44, 0x55}};
    uint16_t size = 0;
    uint8_t *wire = map_put_tlv_cstruct((uint8_t *)&al_mac, &size);
    if (wire == NULL) return 1;

    /* What a receiver holds: that TLV (3 + 6 bytes), then End of message (type 0, length 0). */
    uint8_t stream[3 + 6 + 3] = {0};
    memcpy(stream, wire, size);
    free(wire);

    /* One wire TLV decodes into a new record, or null when it does not decode. */
    tlv_al_mac *decoded = (tlv_al_mac *)map_get_tlv_cstruct(stream);
    if (decoded == NULL) return 1;
    printf("%s, %u value bytes\n", map_stringify_tlv_type(decoded->tlv_type), decoded->tlv_len);
    map_free_tlv_cstruct((uint8_t *)decoded);

    /* A whole message: every TLV up to End of message is decoded (and traced on standard
     * output); the CMDU owns the records. */
    uint8_t sender[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    uint16_t message_id = 42;
    struct cmdu_cstruct *cmdu =
        map_build_cmdu(CMDU_TYPE_TOPOLOGY_NOTIFICATION, message_id, "eth0", sender, stream);
    if (cmdu == NULL) return 1;
    printf("%s with %u TLV, corvex %s\n", map_stringify_cmdu_type(cmdu->message_type),
           cmdu->num_tlvs, CORVEX_VERSION_STRING);
    map_free_cmdu(cmdu);
    return 0;
}
