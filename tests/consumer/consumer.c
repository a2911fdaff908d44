/* SPDX-License-Identifier: BSD-2-Clause */
/* A program outside the project that uses an installed corvex: prints the version its
 * headers carry once a TLV has gone through the library and back unchanged. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <corvex/version.h>
#include <map2.h>

int main(void) {
    tlv_al_mac sent = {TLV_TYPE_AL_MAC_ADDRESS_TYPE, 0, {0x02, 0x00, 0x00, 0x00, 0x00, 0x07}};
    uint16_t size = 0;
    uint8_t *wire = map_put_tlv_cstruct((uint8_t *)&sent, &size);
    if (wire == NULL || size != 9) return 1;
    uint8_t *received = map_get_tlv_cstruct(wire);
    bool same = received != NULL && map_compare_tlv_cstructs(received, (uint8_t *)&sent);
    map_free_tlv_cstruct(received);
    free(wire);
    if (!same) return 1;
    printf("corvex %d.%d.%d %s\n", CORVEX_VERSION_MAJOR, CORVEX_VERSION_MINOR, CORVEX_VERSION_PATCH,
           CORVEX_VERSION_STRING);
    return 0;
}
