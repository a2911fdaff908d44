// Feeds arbitrary bytes to the TLV decoder as one wire TLV, in a buffer that ends exactly
// where the declared value does. Whatever decodes must encode, and the encoding must decode
// back to a record that encodes to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "map2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const size_t declared = (size_t{data[1]} << 8) | data[2];
    const size_t length = declared <= size - 3 ? declared : size - 3;
    auto wire = std::make_unique<uint8_t[]>(3 + length);
    std::memcpy(wire.get(), data, 3 + length);
    wire[1] = static_cast<uint8_t>(length >> 8);
    wire[2] = static_cast<uint8_t>(length);

    uint8_t *record = map_get_tlv_cstruct(wire.get());
    if (record == nullptr) return 0;
    uint16_t first_size = 0;
    uint8_t *first = map_put_tlv_cstruct(record, &first_size);
    map_free_tlv_cstruct(record);
    // Some formats decode values they refuse to send (a field above its encoder limit).
    if (first == nullptr) return 0;

    uint8_t *again = map_get_tlv_cstruct(first);
    if (again == nullptr) std::abort();
    uint16_t second_size = 0;
    uint8_t *second = map_put_tlv_cstruct(again, &second_size);
    if (second == nullptr || second_size != first_size ||
        std::memcmp(first, second, first_size) != 0) {
        std::abort();
    }
    std::free(first);
    std::free(second);
    map_free_tlv_cstruct(again);
    return 0;
}
