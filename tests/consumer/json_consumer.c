/* SPDX-License-Identifier: BSD-2-Clause */
/* A program outside the project that uses an installed libcorvex-json: prints the
 * library's version, then a TLV as JSON. */
#include <stdint.h>
#include <stdio.h>

#include <corvex/json.h>

int main(void) {
    const uint8_t tlv[] = {0x01, 0x00, 0x06, 0x02, 0x00, 0x00, 0x00, 0x00, 0x07};
    printf("corvex-json %s\n", corvex_json_version());
    char *error = NULL;
    char *json = corvex_tlv_to_json(tlv, sizeof tlv, &error);
    if (json == NULL) return 1;
    puts(json);
    corvex_json_free(json);
    return 0;
}
