/* A C11 caller of the library: builds a record, encodes it, decodes the bytes and compares
 * the two records. Exits with 0 when all of it works. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "map2.h"

/* Takes a neighbor record built on the stack through the C interface: encode, check the bytes,
   decode, compare and free, with a failed step reported on stderr and turned into exit status 1. */
static int fail(const char *what) {
    fprintf(stderr, "c_caller: %s\n", what);
    return 1;
}

int main(void) {
    struct tlv_neighbor_device_entry entries[2] = {
        {{0x02, 0x11, 0x22, 0x33, 0x44, 0x55}, 1},
        {{0x02, 0x11, 0x22, 0x33, 0x44, 0x66}, 0},
    };
    tlv_neighbor_device record = {
        TLV_TYPE_NEIGHBOR_DEVICE_LIST, 0, {0x02, 0x00, 0x00, 0x00, 0x00, 0x01}, 2, entries};

    uint16_t size = 0;
    uint8_t *wire = map_put_tlv_cstruct((uint8_t *)&record, &size);
    if (wire == NULL || size != 3 + 6 + 2 * 7) return fail("encoding failed");
    /* Each entry is a 6-byte address and a flag byte, which puts the flags at offsets 15 and 22; a
       bridge_flag of 1 travels as 0x80. */
    if (wire[3 + 6 + 6] != 0x80 || wire[3 + 6 + 7 + 6] != 0x00) return fail("wrong flags");

    tlv_neighbor_device *decoded = (tlv_neighbor_device *)map_get_tlv_cstruct(wire);
    if (decoded == NULL) return fail("decoding failed");
    /* The result is kept in a variable so that both blocks are freed before a mismatch can return. */
    bool same = decoded->neighbors_nr == 2 && decoded->neighbors[0].bridge_flag == 1 &&
                memcmp(decoded->neighbors[1].mac_address, entries[1].mac_address, 6) == 0 &&
                map_compare_tlv_cstructs((uint8_t *)decoded, (uint8_t *)&record);
    map_free_tlv_cstruct((uint8_t *)decoded);
    free(wire);
    if (!same) return fail("the decoded record differs");
    if (strcmp(map_stringify_tlv_type(TLV_TYPE_WSC), "TLV_TYPE_WSC") != 0)
        return fail("wrong name");
    return 0;
}
