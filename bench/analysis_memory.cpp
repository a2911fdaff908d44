// What the analysis holds: heap bytes per open conversation and per device, and the heap
// after one and after two million messages, which must be the same when old conversations
// are let go. The heap in use is the C library's own count, read before and after.
#include <malloc.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "corvex/analysis.h"

namespace {

using Mac = std::array<uint8_t, 6>;

constexpr int64_t kStart = 1714557600;

size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks and those mapped on their own
}

Mac mac(uint32_t n, uint8_t top = 0x02) {
    return {top,
            0,
            static_cast<uint8_t>(n >> 24),
            static_cast<uint8_t>(n >> 16),
            static_cast<uint8_t>(n >> 8),
            static_cast<uint8_t>(n)};
}

void add(corvex_analysis *a, uint64_t packet, int64_t micros, const Mac &from, const Mac &to,
         uint16_t type, uint16_t mid, const std::vector<uint8_t> &tlvs = {}) {
    corvex_analysis_message m{};
    m.packet = packet;
    m.seconds = kStart + micros / 1000000;
    m.microseconds = static_cast<uint32_t>(micros % 1000000);
    m.source = from.data();
    m.destination = to.data();
    m.type = type;
    m.mid = mid;
    m.tlvs = tlvs.data();
    m.tlvs_size = tlvs.size();
    corvex_analysis_add(a, &m);
}

// Requests from one controller to `count` agents, all waiting at once.
double bytes_per_open_conversation(size_t count) {
    corvex_analysis_options options{};
    options.kept = 1;  // the logs for the report are not what is measured here
    corvex_analysis *a = corvex_analysis_new(&options);
    const Mac controller = mac(1);
    // The devices first, so that only the conversations count.
    for (uint32_t i = 0; i < count; ++i) add(a, i + 1, 0, mac(i + 2), controller, 0x8000, 0);
    const size_t before = heap_in_use();
    for (uint32_t i = 0; i < count; ++i) {
        add(a, count + i + 1, 1, controller, mac(i + 2), 0x8001, static_cast<uint16_t>(i));
    }
    const size_t after = heap_in_use();
    corvex_analysis_free(a);
    return static_cast<double>(after - before) / static_cast<double>(count);
}

// Agents that each send one topology response: a device with two interfaces, a radio and
// its BSS, a neighbour, and a station.
double bytes_per_device(size_t count) {
    corvex_analysis_options options{};
    options.kept = 1;
    corvex_analysis *a = corvex_analysis_new(&options);
    const Mac controller = mac(1);
    const size_t before = heap_in_use();
    for (uint32_t i = 0; i < count; ++i) {
        const Mac al = mac(i + 2);
        const Mac radio = mac(i + 2, 0x06);
        const Mac station = mac(i, 0x3c);
        std::vector<uint8_t> tlvs;
        using Bytes = std::vector<uint8_t>;
        const auto tlv = [&](uint8_t type, std::initializer_list<Bytes> parts) {
            std::vector<uint8_t> body;
            for (const auto &part : parts) body.insert(body.end(), part.begin(), part.end());
            tlvs.insert(tlvs.end(), {type, static_cast<uint8_t>(body.size() >> 8),
                                     static_cast<uint8_t>(body.size())});
            tlvs.insert(tlvs.end(), body.begin(), body.end());
        };
        const auto m = [](const Mac &x) { return Bytes(x.begin(), x.end()); };
        // Device information: Ethernet, and 802.11ac as the AP of its BSS.
        tlv(0x03, {m(al),
                   {2},
                   m(al),
                   {0x00, 0x01, 0},
                   m(radio),
                   {0x01, 0x05, 10},
                   m(radio),
                   {0x00, 0x00, 36, 0x00}});
        tlv(0x07, {m(al), m(controller), {0}});                              // one 1905 neighbour
        tlv(0x83, {{1}, m(radio), {1}, m(radio), {4, 'm', 'e', 's', 'h'}});  // one BSS
        tlv(0x84, {{1}, m(radio), {0x00, 0x01}, m(station), {0x00, 0x0A}});  // one station
        tlv(0x00, {});
        add(a, i + 1, i, al, controller, 0x0003, static_cast<uint16_t>(i), tlvs);
    }
    const size_t after = heap_in_use();
    corvex_analysis_free(a);
    return static_cast<double>(after - before) / static_cast<double>(count);
}

// A controller and 32 agents, a query and its reply every 100 microseconds, one query in
// 16 never answered, the logs at their default limits: the heap stops growing once the logs
// are full, however long the capture goes on.
void long_capture() {
    corvex_analysis *a = corvex_analysis_new(nullptr);
    const Mac controller = mac(1);
    uint64_t packet = 0;
    int64_t now = 0;
    for (int million = 1; million <= 5; ++million) {
        for (uint32_t i = 0; i < 500000; ++i) {
            const Mac agent = mac(2 + i % 32);
            const auto mid = static_cast<uint16_t>(packet);
            add(a, ++packet, now, controller, agent, 0x800B, mid);
            if (i % 16 != 0)
                add(a, ++packet, now + 50, agent, controller, 0x800C, mid);
            else
                ++packet;
            now += 100;
        }
        std::printf("heap after %d million messages  %10zu bytes\n", million, heap_in_use());
    }
    corvex_analysis_free(a);
}

}  // namespace

int main() {
    std::printf("bytes per open conversation    %10.0f\n", bytes_per_open_conversation(100000));
    std::printf("bytes per device               %10.0f\n", bytes_per_device(10000));
    long_capture();
    return 0;
}
