/*
 * Builds the messages the benchmarks run on, by filling the codec's own record structures and
 * encoding them, so that the wire bytes come from the library under test. Each builder keeps the
 * arrays its records point at in an `Arena`, turns every record into a `Wire` that owns its bytes,
 * and hands the list to `cmdu`, which also joins it into one stream. Addresses are derived from a
 * shared numbering, so that a station or BSS named in several TLVs is the same one. A second path,
 * `scaled_tlv`, makes a single TLV with a chosen number of elements, bounded by `largest_scale`. A
 * record that does not encode ends the program.
 */
#include "corpus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace corvex::bench {
namespace {

// Keeps the arrays a record points at until the record has been encoded.
class Arena {
  public:
    // Moves the items into a vector of their own on the heap, so that the returned pointer stays
    // valid while `kept_` grows. An empty list gives a null pointer, which goes with a count of
    // zero in the record. A caller that passes a named vector without moving it keeps its own
    // copy, and later changes to that copy do not reach the arena.
    template <class T>
    T *array(std::vector<T> items) {
        if (items.empty()) return nullptr;
        auto kept = std::make_shared<std::vector<T>>(std::move(items));
        kept_.push_back(kept);
        return kept->data();
    }
    // The bytes of `text` and a zero byte.
    char *text(const std::string &text) {
        // The zero byte makes even an empty text a non-null pointer. It is not part of the length,
        // which callers take from the string itself.
        std::vector<char> bytes(text.begin(), text.end());
        bytes.push_back('\0');
        return array(std::move(bytes));
    }

  private:
    // The element types differ, so they are erased to `void`; each shared pointer still remembers
    // how to destroy the vector it was made with.
    std::vector<std::shared_ptr<void>> kept_;
};

// Copies the encoder's buffer into a `Wire` and frees it, so nothing returned depends on the
// record or its arena. The cast is there because the encoder takes a pointer to mutable bytes. The
// error message reads the type from the first byte of the record.
Wire encoded(const void *record) {
    uint16_t size = 0;
    uint8_t *bytes = map_put_tlv_cstruct(static_cast<uint8_t *>(const_cast<void *>(record)), &size);
    if (bytes == nullptr) {
        std::fprintf(stderr, "the corpus holds a record of type 0x%02x that does not encode\n",
                     *static_cast<const uint8_t *>(record));
        std::abort();
    }
    Wire wire(bytes, bytes + size);
    std::free(bytes);
    return wire;
}

// Takes the record by value to set its type, so builders can start from a zeroed structure and
// name the type only here. The copy is shallow: its pointers still lead into the caller's arena,
// which must be alive during the call. Passing `&record` selects the overload above.
template <class R>
Wire encoded(uint8_t type, R record) {
    record.tlv_type = type;
    return encoded(&record);
}

// Locally administered addresses, numbered.
void set_mac(uint8_t (&mac)[6], unsigned n) {
    // Only the low 24 bits of `n` are used, so numbers must differ within them to give different
    // addresses. Station 7, number 0x200007, becomes 02:1f:90:20:00:07.
    const uint8_t bytes[6] = {0x02,
                              0x1f,
                              0x90,
                              static_cast<uint8_t>(n >> 16),
                              static_cast<uint8_t>(n >> 8),
                              static_cast<uint8_t>(n)};
    std::memcpy(mac, bytes, sizeof mac);
}

// For records with a character array inside them. The text must be no longer than the field, and
// no zero byte follows it: the length alone marks its end.
template <size_t N>
void set_text(uint8_t &length, char (&field)[N], const std::string &text) {
    length = static_cast<uint8_t>(text.size());
    std::memcpy(field, text.data(), text.size());
}

// The start of the agent's own numbers. Stations start at 0x200000, neighbour agents at 0x300000
// and scanned BSSs at 0x400000, far enough apart that the counts used here never run into the next
// range.
constexpr unsigned kAgent = 0x010000;
constexpr unsigned kRadios = 3;
constexpr unsigned kBssPerRadio = 4;
// Must be divisible by the number of busy BSSs in `ap_metrics_response`, which shares the stations
// out evenly.
constexpr unsigned kStations = 32;

// Each radio has a block of 0x100 numbers: radio 0 starts at 0x010100 and radio 2 at 0x010300. The
// Ethernet ports, at `kAgent` + 1 and + 2, stay below the first block.
unsigned radio_mac(unsigned radio) {
    return kAgent + 0x100 * (radio + 1);
}
// Follows directly on the radio's own number, so BSS 0 of radio 1 is 0x010201 and its BSS 3 is
// 0x010204.
unsigned bss_mac(unsigned radio, unsigned bss) {
    return radio_mac(radio) + 1 + bss;
}
unsigned station_mac(unsigned station) {
    return 0x200000 + station;
}
// Radio 0 works at 2.4 GHz, the others at 5 GHz.
bool five_ghz(unsigned radio) {
    return radio != 0;
}

// Indexed by the BSS number within a radio, so every radio offers the same four names.
const char *const kSsids[kBssPerRadio] = {"home-network", "home-network-guest", "iot-devices",
                                          "mesh-backhaul-5g"};

// The joined stream ends with a TLV of type 0 and length 0, the end-of-message mark, which is
// added here and is not in `tlvs`. Code that walks the list therefore never meets it, while code
// that walks the stream relies on it to stop. `controller` is later handed to the validator as the
// sender's role.
Cmdu cmdu(std::string name, uint16_t type, std::vector<Wire> tlvs, bool controller = false) {
    Cmdu c;
    c.name = std::move(name);
    c.type = type;
    c.controller = controller;
    c.tlvs = std::move(tlvs);
    for (const Wire &tlv : c.tlvs) c.stream.insert(c.stream.end(), tlv.begin(), tlv.end());
    c.stream.insert(c.stream.end(), {0, 0, 0});
    return c;
}

Wire profile(uint8_t number) {
    tlv_map_profile r{};
    r.profile = number;
    return encoded(MAP_TLV_MULTIAP_PROFILE, r);
}

// Two Ethernet ports and one interface per BSS; 16 neighbour agents, behind the wired
// port and the wireless backhaul; 6 stations on each radio's main BSS.
Cmdu topology_response() {
    Arena arena;
    std::vector<Wire> tlvs;

    // Value-initialised, so the ports have no media-specific data: their size stays 0, against 10
    // for the wireless interfaces added below.
    std::vector<tlv_device_info_interface> interfaces(2);
    set_mac(interfaces[0].mac_address, kAgent + 1);
    set_mac(interfaces[1].mac_address, kAgent + 2);
    interfaces[0].media_type = interfaces[1].media_type = 0x0001;  // Gigabit Ethernet
    for (unsigned r = 0; r < kRadios; ++r) {
        for (unsigned b = 0; b < kBssPerRadio; ++b) {
            tlv_device_info_interface i{};
            set_mac(i.mac_address, bss_mac(r, b));
            i.media_type = five_ghz(r) ? 0x0105 : 0x0103;
            i.media_specific_data_size = 10;
            auto &wifi = i.media_specific_data.ieee80211;
            set_mac(wifi.network_membership, bss_mac(r, b));
            wifi.ap_channel_band = five_ghz(r) ? 2 : 0;
            // The outer test settles radio 0, which gets 6; the inner one gives 42 to radio 1 and
            // 155 to radio 2.
            wifi.ap_ch_freq_1 = five_ghz(r) ? (r == 1 ? 42 : 155) : 6;
            interfaces.push_back(i);
        }
    }
    tlv_device_info info{};
    set_mac(info.al_mac_address, kAgent);
    info.local_interfaces_nr = static_cast<uint8_t>(interfaces.size());
    // The list is copied into the arena and not moved, as the bridging TLV below still reads the
    // addresses from it. It has 2 + 3 * 4 = 14 entries.
    info.local_interfaces = arena.array(interfaces);
    tlvs.push_back(encoded(TLV_TYPE_DEVICE_INFORMATION_TYPE, info));

    std::vector<tlv_device_bridge_cap_mac> bridged(interfaces.size());
    for (size_t i = 0; i < interfaces.size(); ++i) {
        std::memcpy(bridged[i].mac_address, interfaces[i].mac_address, 6);
    }
    // A single tuple with the addresses of all 14 interfaces. The inner array goes into the arena
    // first, because the tuple must hold its pointer before the tuple itself is copied there.
    std::vector<tlv_device_bridge_cap_tuple> tuples(1);
    tuples[0].bridging_tuple_macs_nr = static_cast<uint8_t>(bridged.size());
    tuples[0].bridging_tuple_macs = arena.array(bridged);
    tlv_device_bridge_cap bridge{};
    bridge.bridging_tuples_nr = 1;
    bridge.bridging_tuples = arena.array(tuples);
    tlvs.push_back(encoded(TLV_TYPE_DEVICE_BRIDGING_CAPABILITIES, bridge));

    for (unsigned r = 0; r < kRadios; ++r) {
        std::vector<tlv_non1905_neighbor_entry> stations(6);
        // Radio 0 takes stations 0 to 5, radio 1 takes 6 to 11 and radio 2 takes 12 to 17. The
        // associated clients below use the same formula and the same BSS, so the two lists agree.
        for (unsigned s = 0; s < 6; ++s) set_mac(stations[s].mac_address, station_mac(r * 6 + s));
        tlv_non1905_neighbor n{};
        set_mac(n.local_mac_address, bss_mac(r, 0));
        n.non_1905_neighbors_nr = 6;
        n.non_1905_neighbors = arena.array(stations);
        tlvs.push_back(encoded(TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST, n));
    }

    for (unsigned port = 0; port < 2; ++port) {
        std::vector<tlv_neighbor_device_entry> agents(8);
        for (unsigned a = 0; a < 8; ++a) {
            // Spaced 0x100 apart and numbered on across the ports: the third agent of the second
            // port is 0x300000 + 0x100 * 10 = 0x300A00. The flag is set for agents 0, 3 and 6 of
            // each port.
            set_mac(agents[a].mac_address, 0x300000 + 0x100 * (port * 8 + a));
            agents[a].bridge_flag = a % 3 == 0 ? 1 : 0;
        }
        tlv_neighbor_device n{};
        // The second list belongs to BSS 3 of radio 2, the one named "mesh-backhaul-5g".
        set_mac(n.local_mac_address, port == 0 ? kAgent + 1 : bss_mac(2, 3));
        n.neighbors_nr = 8;
        n.neighbors = arena.array(agents);
        tlvs.push_back(encoded(TLV_TYPE_NEIGHBOR_DEVICE_LIST, n));
    }

    tlv_supp_service service{};
    service.supported_services_list = 1;
    service.supported_services = arena.array(std::vector<tlv_supp_service_entry>{{1}});
    tlvs.push_back(encoded(MAP_TLV_SUPPORTED_SERVICE, service));

    std::vector<tlv_ap_oper_bss_radio> radios(kRadios);
    for (unsigned r = 0; r < kRadios; ++r) {
        std::vector<tlv_ap_oper_bss_entry> bss(kBssPerRadio);
        for (unsigned b = 0; b < kBssPerRadio; ++b) {
            set_mac(bss[b].bssid, bss_mac(r, b));
            set_text(bss[b].ssid_len, bss[b].ssid, kSsids[b]);
        }
        set_mac(radios[r].radio_id, radio_mac(r));
        radios[r].bss_nr = kBssPerRadio;
        // Every radio must be complete before `radios` is handed to the arena after the loop,
        // since that takes a copy; the same order, inner arrays first, holds for all nested
        // records here.
        radios[r].bss = arena.array(bss);
    }
    tlv_ap_oper_bss operational{};
    operational.radios_nr = kRadios;
    operational.radio = arena.array(radios);
    tlvs.push_back(encoded(MAP_TLV_AP_OPERATIONAL_BSS, operational));

    std::vector<tlv_assoc_client_bss> served(kRadios);
    for (unsigned r = 0; r < kRadios; ++r) {
        std::vector<tlv_assoc_client_entry> clients(6);
        for (unsigned s = 0; s < 6; ++s) {
            set_mac(clients[s].client_addr, station_mac(r * 6 + s));
            // Spread from 30 for the first client to 30 + 977 * 5 = 4915 for the last.
            clients[s].uptime = static_cast<uint16_t>(30 + 977 * s);
        }
        set_mac(served[r].bssid, bss_mac(r, 0));
        served[r].assoc_clients_nr = 6;
        served[r].clients = arena.array(clients);
    }
    tlv_assoc_client associated{};
    associated.bss_nr = kRadios;
    associated.bss = arena.array(served);
    tlvs.push_back(encoded(MAP_TLV_ASSOCIATED_CLIENTS, associated));

    // Matches the profile that `register_cmdu` validates the corpus against.
    tlvs.push_back(profile(2));
    return cmdu("topology response", CMDU_TYPE_TOPOLOGY_RESPONSE, std::move(tlvs));
}

// The operating classes of a radio with the channels it cannot use in each.
struct OpClass {
    uint8_t op_class;
    // May be empty; the arena then gives a null pointer and the count is 0.
    std::vector<uint8_t> channels;
};

// Three, five and seven classes for radios 0, 1 and 2. The basic capabilities, the scan capability
// and the CAC capability all draw on these lists, so a change here alters the size of all three.
std::vector<OpClass> op_classes(unsigned radio) {
    if (!five_ghz(radio)) return {{81, {12, 13}}, {83, {8, 9, 10, 11, 12, 13}}, {84, {1, 2, 3, 4}}};
    if (radio == 1) return {{115, {}}, {116, {}}, {117, {}}, {118, {52, 56, 60, 64}}, {128, {}}};
    return {{121, {120, 124, 128}},
            {124, {}},
            {125, {169, 173}},
            {126, {}},
            {127, {}},
            {128, {}},
            {129, {}}};
}

// Three radios with HT, two with VHT, all with HE, and the profile-2 capabilities.
Cmdu ap_capability_report() {
    Arena arena;
    std::vector<Wire> tlvs;

    tlv_ap_cap ap{};
    ap.op_ch_metric_reporting = 1;
    ap.non_op_ch_metric_reporting = 1;
    ap.agent_init_rcpi_steering = 1;
    tlvs.push_back(encoded(MAP_TLV_AP_CAPABILITY, ap));

    for (unsigned r = 0; r < kRadios; ++r) {
        std::vector<tlv_ap_radio_basic_cap_op_class> classes;
        for (const OpClass &c : op_classes(r)) {
            tlv_ap_radio_basic_cap_op_class e{};
            e.op_class = c.op_class;
            e.max_tx_power = five_ghz(r) ? 23 : 20;
            e.non_op_ch_nr = static_cast<uint8_t>(c.channels.size());
            // The channels must be copied into the arena, as the list from `op_classes` lives only
            // as long as this loop while the record is encoded after it.
            e.channel = arena.array(c.channels);
            classes.push_back(e);
        }
        tlv_ap_radio_basic_cap basic{};
        set_mac(basic.radio_id, radio_mac(r));
        basic.max_bss_nr = kBssPerRadio;
        basic.operating_classes_nr = static_cast<uint8_t>(classes.size());
        basic.operating_class = arena.array(classes);
        tlvs.push_back(encoded(MAP_TLV_AP_RADIO_BASIC_CAPABILITIES, basic));
    }
    for (unsigned r = 0; r < kRadios; ++r) {
        tlv_ap_ht_cap ht{};
        set_mac(ht.radio_id, radio_mac(r));
        ht.max_tx_streams_supported = ht.max_rx_streams_supported = 1;
        ht.gi_20_support = ht.gi_40_support = 1;
        ht.ht_40_support = five_ghz(r) ? 1 : 0;
        tlvs.push_back(encoded(MAP_TLV_AP_HT_CAPABILITIES, ht));
    }
    // Starts at 1 because radio 0 works at 2.4 GHz, where VHT is not offered.
    for (unsigned r = 1; r < kRadios; ++r) {
        tlv_ap_vht_cap vht{};
        set_mac(vht.radio_id, radio_mac(r));
        vht.vht_tx_mcs_supported = vht.vht_rx_mcs_supported = 0xFFFA;
        vht.max_tx_streams_supported = vht.max_rx_streams_supported = 3;
        vht.gi_80_support = vht.vht_160_support = vht.su_beamformer_capable = 1;
        vht.mu_beamformer_capable = 1;
        tlvs.push_back(encoded(MAP_TLV_AP_VHT_CAPABILITIES, vht));
    }
    for (unsigned r = 0; r < kRadios; ++r) {
        // The length varies by radio: 2 bytes for radio 0, 4 for radio 1 and 6 for radio 2. The
        // last pair goes with `he_160_support`, which is likewise set for radio 2 alone.
        std::vector<uint8_t> mcs = five_ghz(r) ? std::vector<uint8_t>{0xFA, 0xFF, 0xFA, 0xFF}
                                               : std::vector<uint8_t>{0xFA, 0xFF};
        if (r == 2) mcs.insert(mcs.end(), {0xFA, 0xFF});
        tlv_ap_he_cap he{};
        set_mac(he.radio_id, radio_mac(r));
        he.he_mcs_len = static_cast<uint8_t>(mcs.size());
        he.he_mcs_supported = arena.array(mcs);
        he.max_tx_streams_supported = he.max_rx_streams_supported = five_ghz(r) ? 3 : 1;
        he.he_160_support = r == 2 ? 1 : 0;
        he.su_beamformer_capable = he.mu_beamformer_capable = 1;
        he.dl_mu_mimo_ofdma_capable = he.ul_ofdma_capable = he.dl_ofdma_capable = 1;
        tlvs.push_back(encoded(MAP_TLV_AP_HE_CAPABILITIES, he));
    }

    std::vector<tlv_ch_scan_cap_radio> scanning(kRadios);
    for (unsigned r = 0; r < kRadios; ++r) {
        std::vector<tlv_ch_scan_cap_op_class> classes;
        for (const OpClass &c : op_classes(r)) {
            tlv_ch_scan_cap_op_class e{};
            e.op_class = c.op_class;
            e.nbr_ch = static_cast<uint8_t>(c.channels.size());
            e.ch = arena.array(c.channels);
            classes.push_back(e);
        }
        set_mac(scanning[r].radio_id, radio_mac(r));
        scanning[r].on_boot = 1;
        scanning[r].scan_impact = 2;
        scanning[r].min_scan_interval = 300;
        scanning[r].nbr_op_classes = static_cast<uint8_t>(classes.size());
        scanning[r].op_class = arena.array(classes);
    }
    tlv_ch_scan_cap scan{};
    scan.nbr_radios = kRadios;
    scan.radio = arena.array(scanning);
    tlvs.push_back(encoded(MAP_TLV_CHANNEL_SCAN_CAPABILITY, scan));

    // Grown by appending, unlike `scanning` above, because radio 0 is left out and the indexes
    // would not match the radio numbers.
    std::vector<tlv_cac_cap_radio> cac_radios;
    for (unsigned r = 1; r < kRadios; ++r) {
        std::vector<tlv_cac_cap_cac_type> methods;
        for (uint8_t method = 0; method < 2; ++method) {
            std::vector<tlv_cac_cap_op_class> classes;
            for (const OpClass &c : op_classes(r)) {
                // Classes with an empty channel list are dropped: radio 1 keeps only 118, and
                // radio 2 keeps 121 and 125. Both methods list the same classes and differ in
                // their duration.
                if (c.channels.empty()) continue;
                tlv_cac_cap_op_class e{};
                e.op_class = c.op_class;
                e.nbr_ch = static_cast<uint8_t>(c.channels.size());
                e.ch = arena.array(c.channels);
                classes.push_back(e);
            }
            tlv_cac_cap_cac_type m{};
            m.cac_method_supported = method;
            m.duration = method == 0 ? 60 : 600;
            m.nbr_op_classes = static_cast<uint8_t>(classes.size());
            m.op_class_data = arena.array(classes);
            methods.push_back(m);
        }
        tlv_cac_cap_radio radio{};
        set_mac(radio.radio_id, radio_mac(r));
        radio.nbr_cac_types = static_cast<uint8_t>(methods.size());
        radio.cac_data = arena.array(methods);
        cac_radios.push_back(radio);
    }
    tlv_cac_cap cac{};
    // The two letters share one 16-bit number with the first in the high byte, which gives 0x4445.
    cac.country_code = ('D' << 8) | 'E';
    cac.nbr_radios = static_cast<uint8_t>(cac_radios.size());
    cac.radio_data = arena.array(cac_radios);
    tlvs.push_back(encoded(MAP_TLV_CAC_CAPABILITY, cac));

    tlv_profile2_ap_cap p2{};
    p2.byte_counter = 1;
    p2.max_vids = 8;
    tlvs.push_back(encoded(MAP_TLV_PROFILE2_AP_CAPABILITY, p2));

    tlv_metric_collection_interval interval{};
    interval.collection_interval = 5000;
    tlvs.push_back(encoded(MAP_TLV_METRIC_COLLECTION_INTERVAL, interval));
    return cmdu("AP capability report", CMDU_AP_CAPABILITY_REPORT, std::move(tlvs));
}

// A neighbour BSS as a scan finds it; every third one without its BSS load element.
tlv_ch_scan_res_neighbor scanned_bss(Arena &arena, unsigned n) {
    // Everything follows from `n`, so the corpus is the same in every run. For n = 5 the name is
    // "neighbour-5", the signal 45, the width "40", the utilisation 35 and the station count 5.
    // The width changes with every entry, so text lengths of two and three alternate within one
    // TLV.
    static const char *const kWidths[] = {"20", "40", "80", "160"};
    tlv_ch_scan_res_neighbor e{};
    set_mac(e.bssid, 0x400000 + n);
    const std::string ssid = "neighbour-" + std::to_string(n);
    e.ssid_len = static_cast<uint8_t>(ssid.size());
    e.ssid = arena.text(ssid);
    e.signal_strength = static_cast<uint8_t>(40 + n % 120);
    const std::string width = kWidths[n % 4];
    e.ch_band_len = static_cast<uint8_t>(width.size());
    e.ch_bandwidth = arena.text(width);
    e.bss_load_elm_present = n % 3 == 0 ? 0 : 1;
    // Wraps at 256: n = 40 gives 280, stored as 24.
    e.ch_util = static_cast<uint8_t>(n * 7);
    e.sta_count = static_cast<uint16_t>(n % 40);
    return e;
}

Wire scan_result(Arena &arena, unsigned radio, uint8_t op_class, uint8_t channel,
                 unsigned neighbours, unsigned first) {
    // Its 29 characters are counted in `kScanFixed`; a text of another length needs that sum
    // changed too.
    static const std::string kTime = "2026-12-18T20:22:50.123+01:00";
    std::vector<tlv_ch_scan_res_neighbor> found;
    for (unsigned n = 0; n < neighbours; ++n) found.push_back(scanned_bss(arena, first + n));
    tlv_ch_scan_res r{};
    set_mac(r.radio_id, radio_mac(radio));
    r.op_class = op_class;
    r.ch = channel;
    r.time_len = static_cast<uint8_t>(kTime.size());
    r.timestamp = arena.text(kTime);
    r.utilization = 37;
    r.noise = 160;
    // The scaling series reaches far more neighbours than one byte could count.
    r.nbr_neighbors = static_cast<uint16_t>(found.size());
    r.neighbor_data = arena.array(found);
    r.agg_scan_duration = 120;
    r.scan_type = 1;
    return encoded(MAP_TLV_CHANNEL_SCAN_RES, r);
}

// Two radios, four channels each, ten neighbours on every channel.
Cmdu channel_scan_report() {
    Arena arena;
    std::vector<Wire> tlvs;
    const std::string time = "2026-12-18T20:22:50.123+01:00";
    tlv_timestamp stamp{};
    stamp.time_len = static_cast<uint8_t>(time.size());
    stamp.time = arena.text(time);
    tlvs.push_back(encoded(MAP_TLV_TIMESTAMP, stamp));
    // Read together with `classes` by the same two indexes: channel 52 of the second row goes with
    // class 118, channel 149 with class 125.
    const uint8_t channels[2][4] = {{1, 6, 11, 13}, {36, 52, 100, 149}};
    const uint8_t classes[2][4] = {{81, 81, 81, 81}, {115, 118, 121, 125}};
    for (unsigned r = 0; r < 2; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            // The last argument gives every channel its own ten neighbours: radio 1 with its third
            // channel starts at 40 + 20 = 60 and uses 60 to 69, so no BSS appears twice in the
            // report.
            tlvs.push_back(
                scan_result(arena, r, classes[r][c], channels[r][c], 10, 40 * r + 10 * c));
        }
    }
    return cmdu("channel scan report", CMDU_CHANNEL_SCAN_REPORT, std::move(tlvs));
}

// Four busy BSSs with 8 stations each: the metrics of every BSS, radio and station.
Cmdu ap_metrics_response() {
    Arena arena;
    std::vector<Wire> tlvs;
    constexpr unsigned kBusy = 4;
    for (unsigned b = 0; b < kBusy; ++b) {
        tlv_ap_metrics m{};
        // Walks the radios first and then their BSSs: b = 0, 1 and 2 are BSS 0 of each radio, and
        // b = 3 is BSS 1 of radio 0. The extended metrics below use the same mapping and so
        // describe the same four BSSs.
        set_mac(m.bssid, bss_mac(b % kRadios, b / kRadios));
        m.channel_utilization = static_cast<uint8_t>(60 + b);
        m.total_assoc_stas = kStations / kBusy;
        m.is_ac_be = 1;
        // Set for the second and fourth BSS only, though the parameters are filled in for all
        // four.
        m.is_ac_vi = m.is_ac_vo = b % 2;
        const uint8_t params[3] = {0x10, 0x40, 0x07};
        std::memcpy(m.service_param_info_be, params, 3);
        std::memcpy(m.service_param_info_vi, params, 3);
        std::memcpy(m.service_param_info_vo, params, 3);
        tlvs.push_back(encoded(MAP_TLV_AP_METRICS, m));
    }
    for (unsigned s = 0; s < kStations; ++s) {
        tlv_assoc_sta_traffic_stats t{};
        set_mac(t.addr, station_mac(s));
        // Grows with the station number, so station 0 reports zeros throughout and station 31 a
        // little over 31 million bytes; the counters therefore cover short and long values without
        // overflowing 32 bits.
        t.bytes_sent = 1000003U * s;
        t.bytes_received = 700001U * s;
        t.packets_sent = 1200 * s;
        t.packets_received = 900 * s;
        t.tx_packets_err = s;
        t.retransmission_cnt = 3 * s;
        tlvs.push_back(encoded(MAP_TLV_ASSOCIATED_STA_TRAFFIC_STATS, t));
    }
    for (unsigned s = 0; s < kStations; ++s) {
        tlv_assoc_sta_link_metrics_bssid link{};
        set_mac(link.bssid, bss_mac(s % kRadios, 0));
        link.time_delta = 20;
        link.dl_mac_data_rate = 866000;
        link.ul_mac_data_rate = 433000;
        link.ul_rcpi = static_cast<uint8_t>(120 + s);
        tlv_assoc_sta_link_metrics l{};
        set_mac(l.addr, station_mac(s));
        l.bssid_nr = 1;
        // The braces deduce a vector with one element, matching the count of 1 set above.
        l.sta_link_metrics_bssid = arena.array(std::vector{link});
        tlvs.push_back(encoded(MAP_TLV_ASSOCIATED_STA_LINK_METRICS, l));
    }
    for (unsigned b = 0; b < kBusy; ++b) {
        tlv_ap_ext_metrics e{};
        set_mac(e.bssid, bss_mac(b % kRadios, b / kRadios));
        // The largest product, for the fourth BSS, is 493827156 and still fits in 32 bits.
        e.uni_bytes_sent = 123456789U * (b + 1);
        e.uni_bytes_recv = 23456789U * (b + 1);
        e.multi_bytes_sent = e.bro_bytes_sent = 4096 * b;
        tlvs.push_back(encoded(MAP_TLV_AP_EXTENDED_METRICS, e));
    }
    for (unsigned r = 0; r < kRadios; ++r) {
        tlv_radio_metrics m{};
        set_mac(m.radio_id, radio_mac(r));
        m.noise = 160;
        m.transmit = 40;
        m.receive_self = 30;
        m.receive_other = 10;
        tlvs.push_back(encoded(MAP_TLV_RADIO_METRICS, m));
    }
    for (unsigned s = 0; s < kStations; ++s) {
        tlv_assoc_sta_ext_link_metric_bss bss{};
        // The same BSS as in the station's link metrics above, so the two TLVs do not contradict
        // each other.
        set_mac(bss.bssid, bss_mac(s % kRadios, 0));
        bss.last_data_dwn_rate = 780000;
        bss.last_data_up_rate = 390000;
        bss.uti_recv = 12 * s;
        bss.uti_transmit = 9 * s;
        tlv_assoc_sta_ext_link_metric e{};
        set_mac(e.mac, station_mac(s));
        e.nbr_bssid = 1;
        e.data = arena.array(std::vector{bss});
        tlvs.push_back(encoded(MAP_TLV_ASSOCIATED_STA_EXT_LINK_METRICS, e));
    }
    // By far the longest list here: 4 + 32 + 32 + 4 + 3 + 32 = 107 TLVs, within the one-byte count
    // of `as_stream`.
    return cmdu("AP metrics response", CMDU_AP_METRICS_RESPONSE, std::move(tlvs));
}

// The controller's M2 for one radio, with its traffic separation settings.
Cmdu wsc_m2() {
    Arena arena;
    std::vector<Wire> tlvs;
    tlv_ap_radio_identifier radio{};
    set_mac(radio.radio_id, radio_mac(1));
    tlvs.push_back(encoded(MAP_TLV_AP_RADIO_IDENTIFIER, radio));

    std::vector<uint8_t> frame(400);
    // The bytes start 7, 158, 53. As 151 is odd, any 256 in a row are all different, so a
    // misplaced or repeated stretch would not look like its neighbours.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 151 + 7);
    tlv_wsc wsc{};
    wsc.wsc_frame_size = static_cast<uint16_t>(frame.size());
    wsc.wsc_frame = arena.array(frame);
    tlvs.push_back(encoded(TLV_TYPE_WSC, wsc));

    tlv_default_8021q_settings vlan{};
    vlan.primary_vid = 10;
    vlan.pcp = 3;
    tlvs.push_back(encoded(MAP_TLV_DEFAULT_8021Q_SETTINGS, vlan));

    std::vector<tlv_traffic_sep_policy_ssid> ssids;
    // The first three names get VLANs 10, 20 and 30, the first being the primary one set above;
    // the backhaul name is left out.
    for (unsigned b = 0; b < 3; ++b) {
        tlv_traffic_sep_policy_ssid s{};
        s.ssid_len = static_cast<uint8_t>(std::strlen(kSsids[b]));
        // Here the record holds a pointer, so the text goes to the arena, where the operational
        // BSS entries have a field of their own filled by `set_text`.
        s.ssid = arena.text(kSsids[b]);
        s.vid = static_cast<uint16_t>(10 + 10 * b);
        ssids.push_back(s);
    }
    tlv_traffic_sep_policy separation{};
    separation.nbr_ssid = static_cast<uint8_t>(ssids.size());
    separation.data = arena.array(ssids);
    tlvs.push_back(encoded(MAP_TLV_TRAFFIC_SEPARATION_POLICY, separation));
    // The only CMDU sent by a controller, which the last argument tells the validator.
    return cmdu("WSC M2", CMDU_TYPE_AP_AUTOCONFIGURATION_WSC, std::move(tlvs), true);
}

// A steering mandate for 32 stations towards one BSS.
Cmdu steering_request() {
    Arena arena;
    std::vector<tlv_steer_Req_sta> stations(kStations);
    for (unsigned s = 0; s < kStations; ++s) set_mac(stations[s].addr, station_mac(s));
    // The stations are asked to move from BSS 0 of radio 0 to BSS 0 of radio 1, that is from 2.4
    // to 5 GHz.
    tlv_steer_Req_target_bssid target{};
    set_mac(target.bssid, bss_mac(1, 0));
    target.op_class = 128;
    target.channel = 42;
    tlv_steer_Req r{};
    set_mac(r.bssid, bss_mac(0, 0));
    r.request_mode = 1;
    r.btm_disassoc_imminent = 1;
    r.steer_opp_window = 0;
    r.btm_disassoc_timer = 100;
    r.sta_list_cnt = kStations;
    r.steering_req_macs = arena.array(stations);
    r.target_bssid_list_cnt = 1;
    r.steering_req_target_bssids = arena.array(std::vector{target});
    return cmdu("steering request", CMDU_CLIENT_STEERING_REQUEST,
                {encoded(MAP_TLV_STEERING_REQUEST, r)});
}

// A station joined: the same rules in both profiles.
Cmdu topology_notification() {
    // No arena is needed, as neither record points at an array.
    tlv_al_mac al{};
    set_mac(al.al_mac_address, kAgent);
    tlv_client_assoc_event event{};
    // Station 7 is one of those the topology response lists on BSS 0 of radio 1, the BSS named on
    // the next line.
    set_mac(event.client_addr, station_mac(7));
    set_mac(event.bssid, bss_mac(1, 0));
    event.assoc_event = 1;
    return cmdu("topology notification", CMDU_TYPE_TOPOLOGY_NOTIFICATION,
                {encoded(TLV_TYPE_AL_MAC_ADDRESS_TYPE, al),
                 encoded(MAP_TLV_CLIENT_ASSOCIATION_EVENT, event)});
}

// The encoder reports the size of the whole TLV in 16 bits, so the three bytes of type and length
// have to fit as well: 65532 + 3 = 65535.
constexpr size_t kMaxValue = 0xFFFF - 3;

// Sizes of the scaled TLVs: a fixed part and the bytes of one entry.
constexpr size_t kClientsFixed = 1 + 6 + 2;
constexpr size_t kClientSize = 6 + 2;
// 48 bytes, of which 29 are the timestamp of `scan_result`.
constexpr size_t kScanFixed = 6 + 3 + 1 + 29 + 2 + 2 + 4 + 1;
// An upper bound of 34 bytes, since names and widths vary in length: 18 leaves room for
// "neighbour-" and eight digits, 3 for the longest width.
constexpr size_t kScanBssAtMost = 6 + 1 + 18 + 1 + 1 + 3 + 1 + 3;
// Two addresses of 6 bytes; each link then adds a fixed 29.
constexpr size_t kLinkFixed = 12;
constexpr size_t kLinkSize = 29;

}  // namespace

// Lists the start of every TLV, without the end mark. The result points into `listed` and `tlvs`,
// so it is valid only while this object lives and neither is changed. Calling it again refills
// `listed`. The count is one byte, which limits a CMDU to 255 TLVs.
cmdu_stream Cmdu::as_stream() {
    listed.clear();
    for (Wire &tlv : tlvs) listed.push_back(tlv.data());
    cmdu_stream s{};
    s.message_type = type;
    s.nbr_tlv_streams = static_cast<uint8_t>(listed.size());
    s.tlv_stream_list = listed.data();
    return s;
}

// The order here is the order in which the benchmark program registers the entries.
std::vector<Cmdu> realistic_cmdus() {
    std::vector<Cmdu> all;
    all.push_back(topology_response());
    all.push_back(ap_capability_report());
    all.push_back(channel_scan_report());
    all.push_back(ap_metrics_response());
    all.push_back(wsc_m2());
    all.push_back(steering_request());
    all.push_back(topology_notification());
    return all;
}

// Divides the room left after the fixed part by the size of one element, rounding down: (65532 -
// 9) / 8 = 8190 clients, and (65532 - 48) / 34 = 1926 scanned BSSs. A type without a series gives
// 0.
size_t largest_scale(uint8_t type) {
    switch (type) {
        case MAP_TLV_ASSOCIATED_CLIENTS:
            return (kMaxValue - kClientsFixed) / kClientSize;
        case MAP_TLV_CHANNEL_SCAN_RES:
            return (kMaxValue - kScanFixed) / kScanBssAtMost;
        case TLV_TYPE_TRANSMITTER_LINK_METRIC:
            // 2259 links would fit by size, but their count is stored in one byte, so 255 is the
            // limit.
            return std::min<size_t>(255, (kMaxValue - kLinkFixed) / kLinkSize);
        default:
            return 0;
    }
}

// Larger requests are cut to what fits, which also keeps the casts of the counts below from losing
// digits. A new type needs a case both here and in `largest_scale`; without one it ends in the
// abort below. The arena outlives each `return encoded(...)`, as the result is built before locals
// are destroyed.
Wire scaled_tlv(uint8_t type, size_t elements) {
    elements = std::min(elements, largest_scale(type));
    Arena arena;
    switch (type) {
        case MAP_TLV_ASSOCIATED_CLIENTS: {
            std::vector<tlv_assoc_client_entry> clients(elements);
            for (size_t s = 0; s < elements; ++s) {
                set_mac(clients[s].client_addr, station_mac(static_cast<unsigned>(s)));
                // Wraps at 65536: client 5041 gets 65533 and client 5042 gets 10.
                clients[s].uptime = static_cast<uint16_t>(s * 13);
            }
            std::vector<tlv_assoc_client_bss> bss(1);
            set_mac(bss[0].bssid, bss_mac(0, 0));
            bss[0].assoc_clients_nr = static_cast<uint16_t>(elements);
            bss[0].clients = arena.array(clients);
            tlv_assoc_client r{};
            r.bss_nr = 1;
            r.bss = arena.array(bss);
            return encoded(MAP_TLV_ASSOCIATED_CLIENTS, r);
        }
        case MAP_TLV_CHANNEL_SCAN_RES:
            // Numbering the neighbours from 0 means that a larger TLV starts with the same entries
            // as a smaller one.
            return scan_result(arena, 1, 128, 42, static_cast<unsigned>(elements), 0);
        case TLV_TYPE_TRANSMITTER_LINK_METRIC: {
            std::vector<tlv_tx_link_metric_entry> links(elements);
            for (size_t i = 0; i < elements; ++i) {
                tlv_tx_link_metric_entry &e = links[i];
                set_mac(e.local_interface_address, kAgent + 1);
                // All links leave from the same local port and differ in the neighbour's address
                // and in the counters derived from `i`.
                set_mac(e.neighbor_interface_address, 0x300000 + static_cast<unsigned>(i));
                e.intf_type = 0x0001;
                e.packet_errors = static_cast<uint32_t>(i);
                e.transmitted_packets = static_cast<uint32_t>(100000 + i);
                e.mac_throughput_capacity = 940;
                e.link_availability = 100;
                e.phy_rate = 1000;
            }
            tlv_tx_link_metric r{};
            set_mac(r.local_al_address, kAgent);
            set_mac(r.neighbor_al_address, 0x300000);
            r.transmitter_link_metrics_nr = static_cast<uint8_t>(elements);
            r.transmitter_link_metrics = arena.array(links);
            return encoded(TLV_TYPE_TRANSMITTER_LINK_METRIC, r);
        }
        default:
            std::fprintf(stderr, "no scaling series for type 0x%02x\n", type);
            std::abort();
    }
}

}  // namespace corvex::bench
