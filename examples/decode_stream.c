/* SPDX-License-Identifier: BSD-2-Clause */
/* Decodes a file holding one TLV stream and reports, for each TLV, its type, its length,
 * whether it decodes and whether the record encodes back to the very same bytes.
 *
 *     decode_stream FILE
 *
 * Exits with 1 when the file cannot be read or a TLV runs past its end, else 0. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "map2.h"

static unsigned char *read_file(const char *path, size_t *size) {
    FILE *file = fopen(path, "rb");
    if (file == NULL) return NULL;
    unsigned char *data = NULL;
    size_t used = 0;
    size_t capacity = 0;
    for (;;) {
        if (used == capacity) {
            capacity = capacity == 0 ? 4096 : capacity * 2;
            unsigned char *grown = realloc(data, capacity);
            if (grown == NULL) break;
            data = grown;
        }
        size_t got = fread(data + used, 1, capacity - used, file);
        used += got;
        if (got == 0) break;
    }
    fclose(file);
    *size = used;
    return data;
}

static void report_tlv(uint8_t *tlv, size_t size) {
    printf("%-40s length %5zu: ", map_stringify_tlv_type(tlv[0]), size - 3);
    uint8_t *record = map_get_tlv_cstruct(tlv);
    if (record == NULL) {
        printf("does not decode\n");
        return;
    }
    uint16_t encoded_size = 0;
    uint8_t *encoded = map_put_tlv_cstruct(record, &encoded_size);
    if (encoded == NULL)
        printf("decodes; does not encode\n");
    else if (encoded_size == size && memcmp(encoded, tlv, size) == 0)
        printf("decodes and encodes to the same bytes\n");
    else
        printf("decodes; encodes to %u different bytes\n", (unsigned)encoded_size);
    free(encoded);
    map_free_tlv_cstruct(record);
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 1;
    }
    size_t size = 0;
    unsigned char *stream = read_file(argv[1], &size);
    if (stream == NULL) {
        fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    int status = 0;
    size_t at = 0;
    while (at < size) {
        if (size - at < 3) {
            fprintf(stderr, "%zu bytes left over after the last TLV\n", size - at);
            status = 1;
            break;
        }
        size_t tlv_size = 3 + (((size_t)stream[at + 1] << 8) | stream[at + 2]);
        if (tlv_size > size - at) {
            fprintf(stderr, "the TLV at offset %zu runs past the end of the file\n", at);
            status = 1;
            break;
        }
        report_tlv(stream + at, tlv_size);
        if (stream[at] == TLV_TYPE_END_OF_MESSAGE) break;
        at += tlv_size;
    }
    free(stream);
    return status;
}
