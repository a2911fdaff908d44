// The mesh map: the devices by AL MAC with their interfaces, radios and BSSs, the links
// between them, the stations on each BSS and the backhaul, learnt from the messages that
// describe them; every change with the packet that showed it, and every report that
// contradicts an earlier one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/message.h"
#include "analysis/news.h"

namespace corvex::analysis {

enum class DeviceRole : uint8_t { unknown, agent, controller };
const char *device_role_name(DeviceRole role);

struct Interface {
    Mac mac = kNoMac;
    bool described = false;  // media known from device information
    uint16_t media_type = 0;
    Mac bssid = kNoMac;     // 802.11: the BSS it belongs to
    uint8_t wifi_role = 0;  // 802.11: 0 AP, 4 station, ...
};

struct Radio {
    Mac id = kNoMac;
    uint8_t bands = 0;  // a bit per band of its operating classes (see band_names)
    uint8_t max_bss = 0;
    bool on_channel = false;
    uint8_t op_class = 0;
    uint8_t channel = 0;
    Mac backhaul_station = kNoMac;  // the radio's backhaul station, when it has one
};
// The bands of a set of band bits, "2.4 GHz,5 GHz".
std::string band_names(uint8_t bands);
uint8_t band_of_class(uint8_t op_class);

struct Bss {
    Mac bssid = kNoMac;
    Mac radio = kNoMac;
    std::string ssid;
};

struct Neighbour {
    Mac interface = kNoMac;  // the device's own interface that sees it
    Mac al_mac = kNoMac;
    bool bridged = false;
    bool operator==(const Neighbour &) const = default;
};

struct Device {
    Mac al_mac = kNoMac;
    DeviceRole role = DeviceRole::unknown;
    uint8_t profile = 0;  // 0 when no message said
    Seen first_seen;
    Seen last_seen;
    bool gone = false;
    bool named = false;  // a message named it by its AL MAC, not only by a frame's address
    // As its device identification says them; empty when unknown.
    std::string name;
    std::string manufacturer;
    std::string model;
    std::vector<Interface> interfaces;
    std::vector<Radio> radios;
    std::vector<Bss> bsss;
    std::vector<Neighbour> neighbours;
    std::vector<Mac> stations;  // as its last report of associated clients had them
    // The non-1905 neighbours as (interface, neighbour), from the lists of its last topology
    // response.
    std::vector<std::pair<Mac, Mac>> others() const;
    // Those lists as they came: only the last response's count, and a response can list
    // hundreds, so they are read when a report asks for them, not at every response.
    std::vector<uint8_t> non_1905_lists;
};

struct Station {
    Mac mac = kNoMac;
    Mac bssid = kNoMac;  // kNoMac once it left
    Mac device = kNoMac;
    Seen since;    // when it came to this BSS
    Seen claimed;  // the last report or event that put it there
};

enum class ChangeKind : uint8_t {
    device_seen,
    device_gone,
    device_back,
    role,
    station_associated,
    station_disassociated,
    station_moved,
    channel_changed,
    link_up,
    link_down,
    bss_up,
    bss_down,
};
const char *change_name(ChangeKind kind);

struct Change {
    ChangeKind kind;
    Seen seen;
    Mac device = kNoMac;
    Mac subject = kNoMac;  // the station, BSS, radio or neighbour
    Mac from = kNoMac;     // a move's old BSS; a channel change's old channel as a number
    Mac to = kNoMac;
};
std::string change_text(const Change &change);

enum class ContradictionKind : uint8_t { two_controllers, station_on_two_bsss, bss_on_two_devices };
const char *contradiction_name(ContradictionKind kind);

struct Contradiction {
    ContradictionKind kind;
    Seen seen;     // the report that contradicts
    Seen earlier;  // the one it contradicts
    Mac subject = kNoMac;
    Mac first = kNoMac;  // what the earlier report said
    Mac second = kNoMac;
};
std::string contradiction_text(const Contradiction &c);

// A device's station interface or backhaul radio on another device's BSS.
struct BackhaulLink {
    Mac agent;
    Mac station;
    Mac bssid;
    Mac upstream;  // the BSS's device, kNoMac when unknown
};

// Samples of the metrics over time, for plots.
struct BssSample {
    Seen seen;
    Mac bssid;
    uint8_t utilisation;  // channel utilisation, of 255
    uint16_t stations;
};
struct StationSample {
    Seen seen;
    Mac station;
    Mac bssid;
    uint8_t rcpi;  // uplink RCPI as reported
    uint32_t downlink_rate;
    uint32_t uplink_rate;
};
struct RadioSample {
    Seen seen;
    Mac radio;
    uint8_t noise;
    uint8_t transmit;  // utilisation by what it sends, of 255
    uint8_t receive_self;
    uint8_t receive_other;
};

class MeshMap {
  public:
    struct Limits {
        Micros gone_after = 180 * kSecond;  // a device silent this long is gone
        Micros at_once = kSecond;           // two reports this close are of the same moment
        Micros until = INT64_MAX;           // the map as it stood then
        size_t devices = 4096;
        size_t stations = 65536;
        size_t changes = 100000;
        size_t samples = 100000;  // of each kind
    };
    // Told when a station is placed on a BSS, for the steering traces.
    using Placed = std::function<void(Mac station, Mac bssid, const Seen &seen, bool event)>;

    explicit MeshMap(const Limits &limits, News *news = nullptr) : limits_(limits), news_(news) {}
    void on_placed(Placed placed) { placed_ = std::move(placed); }
    void set_until(Micros until) { limits_.until = until; }

    void add(const Message &message);
    void advance(Micros now);
    void finish();

    // Sorted by AL MAC.
    std::vector<const Device *> devices() const;
    std::vector<const Station *> stations() const;  // those on a BSS, by MAC
    const std::vector<Change> &changes() const { return changes_; }
    const std::vector<Contradiction> &contradictions() const { return contradictions_; }
    const std::vector<BssSample> &bss_samples() const { return bss_samples_; }
    const std::vector<StationSample> &station_samples() const { return station_samples_; }
    const std::vector<RadioSample> &radio_samples() const { return radio_samples_; }
    std::vector<BackhaulLink> backhaul() const;
    // The device that owns a BSS, or null.
    const Device *owner_of_bss(Mac bssid) const;
    const Device *device(Mac al_mac) const;
    // Whether a MAC is an interface of a device on the map.
    bool device_interface(Mac mac) const { return interfaces_.count(mac) != 0; }
    Micros until() const { return limits_.until; }
    Micros last_time() const { return now_; }
    uint64_t not_kept() const { return not_kept_; }
    bool contradicted() const { return !contradictions_.empty() || contradictions_not_kept_ != 0; }

  private:
    Device *device_named(Mac al_mac, const Seen &seen);  // by a TLV that names it
    Device *device_sending(const Message &m);            // by the frame's source
    Device *make(Mac al_mac, const Seen &seen, bool named);
    void merge(Device &into, Mac other);
    void heard(Device &device, const Seen &seen);
    void learn_interface(Device &device, Mac mac);
    void set_role(Device &device, DeviceRole role, const Seen &seen);
    Radio &radio(Device &device, Mac id);

    void topology_response(const Message &m);
    void topology_discovery(const Message &m);
    void topology_notification(const Message &m);
    void autoconfiguration(const Message &m);
    void capability_report(const Message &m);
    void operating_channel_report(const Message &m);
    void metrics(const Message &m);
    void backhaul_capability(const Message &m);
    void higher_layer_response(const Message &m);

    void place(Mac station, Mac bssid, Device &device, const Seen &seen, bool event,
               uint64_t message_packet);
    void leave(Mac station, Device &device, const Seen &seen);
    void set_bsss(Device &device, const std::vector<Bss> &bsss, const Seen &seen);
    void set_neighbours(Device &device, const std::vector<Neighbour> &neighbours, const Seen &seen);

    void changed(const Change &change);
    void contradicts(const Contradiction &contradiction);
    template <class Sample>
    void sample(std::vector<Sample> &samples, const Sample &s);

    // Room kept from one message to the next for the lists it is read into.
    struct Scratch {
        std::vector<std::span<const uint8_t>> rest;  // TLVs read after the one naming the device
        std::vector<Neighbour> neighbours;
        std::vector<Bss> bsss;
        std::vector<std::pair<Mac, Mac>> clients;
        std::vector<Mac> stations;
        void clear() {
            rest.clear();
            neighbours.clear();
            bsss.clear();
            clients.clear();
            stations.clear();
        }
    };

    Limits limits_;
    News *news_;
    Placed placed_;
    Scratch scratch_;
    Micros now_ = INT64_MIN;
    Micros next_check_ = INT64_MIN;
    std::unordered_map<Mac, Device> devices_;
    std::unordered_map<Mac, Mac> interfaces_;  // interface MAC to AL MAC
    std::unordered_map<Mac, Mac> bss_owner_;   // BSSID to AL MAC
    std::unordered_map<Mac, Station> stations_;
    Mac controller_ = kNoMac;
    Seen controller_seen_;
    std::vector<Change> changes_;
    std::vector<Contradiction> contradictions_;
    uint64_t contradictions_not_kept_ = 0;
    std::vector<BssSample> bss_samples_;
    std::vector<StationSample> station_samples_;
    std::vector<RadioSample> radio_samples_;
    uint64_t not_kept_ = 0;  // devices, stations, changes and samples beyond their limits
};

}  // namespace corvex::analysis
