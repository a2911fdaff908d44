/*
 * Follows a 1905 mesh network through its captured control messages and keeps a current picture of
 * it, with a log of what changed. add() first moves the clock with advance(), then passes the
 * message to the handler for its type. Handlers find the device by its AL MAC or its source
 * address, compare the new report with the stored state, and send differences through changed()
 * and contradicts() into logs of bounded size. The const queries read that state and alter
 * nothing. finish() belongs after the last add(), because it makes the final check for silent
 * devices and puts the changes in order of time.
 */
#include "analysis/mesh_map.h"

#include <algorithm>
#include <string_view>

#include "analysis/tlvs.h"
#include "cmdu/replies.h"
#include "extended/base.h"
#include "json/value_names.h"
#include "text_writers.h"

namespace corvex::analysis {

const char *device_role_name(DeviceRole role) {
    switch (role) {
        case DeviceRole::unknown:
            return "unknown";
        case DeviceRole::agent:
            return "agent";
        case DeviceRole::controller:
            return "controller";
    }
    // Reached only by a value outside the enumerators, since each of them returns inside the
    // switch.
    return "unknown";
}

namespace {

// Each band is one bit, so a radio's bands combine in a single byte: 2.4 GHz with 6 GHz is 1 | 4 =
// 5. Zero means that no band is known.
constexpr uint8_t kBand24 = 1;
constexpr uint8_t kBand5 = 2;
constexpr uint8_t kBand6 = 4;
constexpr uint8_t kBand60 = 8;

// Turns the band text from json::media_band into a bit, so the strings compared here must match
// that function's wording exactly. No branch yields kBand6: that bit comes only from
// band_of_class(). A result of 0 leaves a radio's bands unchanged when it is OR-ed in.
uint8_t media_band_bit(uint16_t media_type) {
    const std::string_view band = json::media_band(media_type);
    if (band == "2.4 GHz") return kBand24;
    if (band == "5 GHz") return kBand5;
    if (band == "60 GHz") return kBand60;
    return 0;
}

// The high byte of the media type names the family and the low byte is ignored: 0x0106 masks to
// 0x0100 and passes, while 0x0001 masks to 0 and fails.
bool is_wifi(uint16_t media_type) {
    return (media_type & 0xFF00) == 0x0100;
}

// A linear search by ==, used to keep lists free of duplicates and to compare an old list with a
// new one. Its cost grows with the list, and so do those comparisons.
template <class T>
bool contains(const std::vector<T> &list, const T &value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// The ranges are inclusive and do not overlap, so the order of the tests does not matter. Class
// 115 gives the 5 GHz bit and class 131 the 6 GHz bit; a class in a gap, such as 100, gives 0 and
// so adds nothing to a radio's bands.
uint8_t band_of_class(uint8_t op_class) {
    if (op_class >= 81 && op_class <= 84) return kBand24;
    if (op_class >= 115 && op_class <= 130) return kBand5;
    if (op_class >= 131 && op_class <= 137) return kBand6;
    if (op_class >= 180 && op_class <= 181) return kBand60;
    return 0;
}

std::string band_names(uint8_t bands) {
    static constexpr std::pair<uint8_t, const char *> kNames[] = {
        {kBand24, "2.4 GHz"}, {kBand5, "5 GHz"}, {kBand6, "6 GHz"}, {kBand60, "60 GHz"}};
    std::string out;
    for (const auto &[bit, name] : kNames) {
        if ((bands & bit) == 0) continue;
        if (!out.empty()) out += ',';
        out += name;
    }
    return out;
}

const char *change_name(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::device_seen:
            return "device_seen";
        case ChangeKind::device_gone:
            return "device_gone";
        case ChangeKind::device_back:
            return "device_back";
        case ChangeKind::role:
            return "role";
        case ChangeKind::station_associated:
            return "station_associated";
        case ChangeKind::station_disassociated:
            return "station_disassociated";
        case ChangeKind::station_moved:
            return "station_moved";
        case ChangeKind::channel_changed:
            return "channel_changed";
        case ChangeKind::link_up:
            return "link_up";
        case ChangeKind::link_down:
            return "link_down";
        case ChangeKind::bss_up:
            return "bss_up";
        case ChangeKind::bss_down:
            return "bss_down";
    }
    return "device_seen";
}

// The meaning of subject, from and to depends on the kind: they may hold a BSSID, an interface, a
// role, a flag or a packed channel. Each case here has to agree with the method that filled the
// Change, so the two must be edited together.
std::string change_text(const Change &c) {
    std::string out;
    const auto mac = [&](Mac m) { append_mac(out, m); };
    switch (c.kind) {
        case ChangeKind::device_seen:
            out += "device ";
            mac(c.device);
            out += " seen";
            break;
        case ChangeKind::device_gone:
            out += "device ";
            mac(c.device);
            // For this kind the packet is the last one that mentioned the device, as advance()
            // stores it, not the packet at which the silence was noticed.
            out += " gone: nothing heard from it or about it since packet " +
                   std::to_string(c.seen.packet);
            break;
        case ChangeKind::device_back:
            out += "device ";
            mac(c.device);
            out += " heard again";
            break;
        case ChangeKind::role:
            out += "device ";
            mac(c.device);
            out += " is ";
            // set_role() stores the role as a number in the field for an address. Its callers pass
            // only controller or agent, so whatever is not the controller reads as an agent.
            out += c.to == static_cast<Mac>(DeviceRole::controller) ? "the controller" : "an agent";
            break;
        case ChangeKind::station_associated:
            out += "station ";
            mac(c.subject);
            out += " associated with BSS ";
            mac(c.to);
            out += " of device ";
            mac(c.device);
            break;
        case ChangeKind::station_disassociated:
            out += "station ";
            mac(c.subject);
            out += " left BSS ";
            mac(c.from);
            out += " of device ";
            mac(c.device);
            break;
        case ChangeKind::station_moved:
            out += "station ";
            mac(c.subject);
            out += " moved from BSS ";
            mac(c.from);
            out += " to BSS ";
            mac(c.to);
            out += " of device ";
            mac(c.device);
            break;
        case ChangeKind::channel_changed:
            out += "radio ";
            mac(c.subject);
            out += " of device ";
            mac(c.device);
            // operating_channel_report() packs class and channel as class << 8 | channel. Class
            // 115 with channel 36 is 29476, where & 0xFF gives back 36 and >> 8 gives 115. kNoMac
            // in from means that no earlier channel was known, so the text says "is on" instead of
            // "moved".
            if (c.from != kNoMac) {
                out += " moved from channel " + std::to_string(c.from & 0xFF) + " (class " +
                       std::to_string(c.from >> 8) + ") to";
            } else {
                out += " is on";
            }
            out += " channel " + std::to_string(c.to & 0xFF) + " (class " +
                   std::to_string(c.to >> 8) + ")";
            break;
        case ChangeKind::link_up:
        case ChangeKind::link_down:
            out += "device ";
            mac(c.device);
            out += c.kind == ChangeKind::link_up ? " sees " : " no longer sees ";
            out += "device ";
            mac(c.subject);
            out += " on interface ";
            mac(c.from);
            // set_neighbours() stores 1 in to for a bridged neighbour and 0 otherwise. A link_down
            // always carries 0, so the bridge is mentioned only when a link comes up.
            if (c.kind == ChangeKind::link_up && c.to != 0) out += " through a bridge";
            break;
        case ChangeKind::bss_up:
        case ChangeKind::bss_down:
            out += "BSS ";
            mac(c.subject);
            out += c.kind == ChangeKind::bss_up ? " up on device " : " down on device ";
            mac(c.device);
            break;
    }
    return out;
}

const char *contradiction_name(ContradictionKind kind) {
    switch (kind) {
        case ContradictionKind::two_controllers:
            return "two_controllers";
        case ContradictionKind::station_on_two_bsss:
            return "station_on_two_bsss";
        case ContradictionKind::bss_on_two_devices:
            return "bss_on_two_devices";
    }
    return "two_controllers";
}

// The later claim is named first and the earlier one second, and the packet number in brackets
// belongs to the earlier one. For a BSS on two devices that packet is the last one heard from or
// about the first device, which need not be the one that listed the BSS.
std::string contradiction_text(const Contradiction &c) {
    std::string out;
    const auto mac = [&](Mac m) { append_mac(out, m); };
    const std::string earlier = " (packet " + std::to_string(c.earlier.packet) + ")";
    switch (c.kind) {
        case ContradictionKind::two_controllers:
            out += "two controllers: ";
            mac(c.second);
            out += " says it is the controller, as ";
            mac(c.first);
            out += " did" + earlier;
            break;
        case ContradictionKind::station_on_two_bsss:
            out += "station ";
            mac(c.subject);
            out += " on two BSSs at once: ";
            mac(c.second);
            out += ", and ";
            mac(c.first);
            out += earlier;
            break;
        case ContradictionKind::bss_on_two_devices:
            out += "BSS ";
            mac(c.subject);
            out += " on two devices: ";
            mac(c.second);
            out += ", and ";
            mac(c.first);
            out += earlier;
            break;
    }
    return out;
}

// The lists are kept as whole TLVs, headers included, one after another, and are decoded afresh at
// each call. Each pair is the device's own interface followed by the neighbour seen on it; a TLV
// that does not decode is skipped.
std::vector<std::pair<Mac, Mac>> Device::others() const {
    std::vector<std::pair<Mac, Mac>> out;
    for_each_tlv(non_1905_lists, [&](uint8_t, std::span<const uint8_t> tlv) {
        if (const auto n = decode<tlv_non1905_neighbor>(tlv)) {
            const Mac local = mac_of(n->local_mac_address);
            for (uint8_t i = 0; i < n->non_1905_neighbors_nr; ++i) {
                out.emplace_back(local, mac_of(n->non_1905_neighbors[i].mac_address));
            }
        }
    });
    return out;
}

// Sorting by AL MAC makes the order independent of how devices_ stores its entries. The pointers
// refer to the map's own records, so they must not be kept across a later add(), which may merge a
// device away.
std::vector<const Device *> MeshMap::devices() const {
    std::vector<const Device *> out;
    out.reserve(devices_.size());
    for (const auto &[mac, device] : devices_) out.push_back(&device);
    std::sort(out.begin(), out.end(),
              [](const Device *a, const Device *b) { return a->al_mac < b->al_mac; });
    return out;
}

std::vector<const Station *> MeshMap::stations() const {
    std::vector<const Station *> out;
    for (const auto &[mac, station] : stations_) {
        // leave() clears the BSSID but keeps the record, so stations that have gone are filtered
        // out here.
        if (station.bssid != kNoMac) out.push_back(&station);
    }
    std::sort(out.begin(), out.end(),
              [](const Station *a, const Station *b) { return a->mac < b->mac; });
    return out;
}

// Joins two sources of backhaul links: interfaces that a topology response described as a station
// with a BSSID, and station addresses from a backhaul capability report. The second source names
// no BSS, so that is looked up in stations_.
std::vector<BackhaulLink> MeshMap::backhaul() const {
    std::vector<BackhaulLink> links;
    const auto add = [&](Mac agent, Mac station, Mac bssid) {
        for (const BackhaulLink &l : links) {
            // One link per agent and station. The interfaces of a device are visited before its
            // radios, so when both know the same station the BSSID from the interface wins.
            if (l.agent == agent && l.station == station) return;
        }
        // The BSS may belong to a device not yet known. The link is still listed then, with kNoMac
        // as its upper device.
        const Device *up = owner_of_bss(bssid);
        links.push_back({agent, station, bssid, up == nullptr ? kNoMac : up->al_mac});
    };
    for (const Device *d : devices()) {
        for (const Interface &i : d->interfaces) {
            // Role value 4 is the one taken here as the station side of a link, so the interface's
            // own MAC is passed as the station.
            if (i.described && i.bssid != kNoMac && i.wifi_role == 4)
                add(d->al_mac, i.mac, i.bssid);
        }
        for (const Radio &r : d->radios) {
            if (r.backhaul_station == kNoMac) continue;
            const auto station = stations_.find(r.backhaul_station);
            if (station != stations_.end() && station->second.bssid != kNoMac) {
                add(d->al_mac, r.backhaul_station, station->second.bssid);
            }
        }
    }
    return links;
}

// Two lookups, BSSID to AL MAC and AL MAC to device, so bss_owner_ must hold AL MACs that are
// still keys of devices_. merge() rewrites it for this reason. Returns null if either lookup
// fails.
const Device *MeshMap::owner_of_bss(Mac bssid) const {
    const auto owner = bss_owner_.find(bssid);
    return owner == bss_owner_.end() ? nullptr : device(owner->second);
}

const Device *MeshMap::device(Mac al_mac) const {
    const auto found = devices_.find(al_mac);
    return found == devices_.end() ? nullptr : &found->second;
}

// The text goes to news_ even when the log is full, so a live reader misses nothing. The log keeps
// the first limits_.changes entries and counts the rest.
void MeshMap::changed(const Change &change) {
    if (news_ != nullptr) news_->push_back({change.seen, change_text(change)});
    if (changes_.size() < limits_.changes) {
        changes_.push_back(change);
    } else {
        ++not_kept_;
    }
}

// Works as changed() does and is held to the same limit, but has its own list and its own counter,
// so many changes cannot crowd out contradictions.
void MeshMap::contradicts(const Contradiction &c) {
    if (news_ != nullptr) news_->push_back({c.seen, contradiction_text(c)});
    if (contradictions_.size() < limits_.changes) {
        contradictions_.push_back(c);
    } else {
        ++contradictions_not_kept_;
    }
}

template <class Sample>
void MeshMap::sample(std::vector<Sample> &samples, const Sample &s) {
    if (samples.size() < limits_.samples) {
        samples.push_back(s);
    } else {
        ++not_kept_;
    }
}

// Callers must have checked that al_mac is not in devices_, since an existing record would have
// its times overwritten and be announced again. Returns null when the table is full, which every
// caller that uses the result has to test. The named flag tells whether al_mac is known to be an
// AL MAC or is just the source address of a frame.
Device *MeshMap::make(Mac al_mac, const Seen &seen, bool named) {
    if (devices_.size() >= limits_.devices) {
        ++not_kept_;
        return nullptr;
    }
    Device &device = devices_[al_mac];
    device.al_mac = al_mac;
    device.first_seen = seen;
    device.last_seen = seen;
    device.named = named;
    changed({ChangeKind::device_seen, seen, al_mac});
    return &device;
}

void MeshMap::heard(Device &device, const Seen &seen) {
    // A message with an older timestamp must not move last_seen back, or the device could be
    // declared gone too early. On equal times the later message wins, so last_seen.packet is the
    // newest.
    if (seen.time >= device.last_seen.time) device.last_seen = seen;
    if (device.gone) {
        device.gone = false;
        changed({ChangeKind::device_back, seen, device.al_mac});
    }
}

// For an address that a message states to be an AL MAC. Setting named also protects the record:
// merge() will not fold a named device into another.
Device *MeshMap::device_named(Mac al_mac, const Seen &seen) {
    const auto found = devices_.find(al_mac);
    if (found != devices_.end()) {
        found->second.named = true;
        heard(found->second, seen);
        return &found->second;
    }
    return make(al_mac, seen, true);
}

// Falls back on the frame's source address when the message carries no AL MAC. The address is
// translated through interfaces_ first, so a device already known by another interface is found
// under its AL MAC. Otherwise a provisional, unnamed device is made, which merge() can absorb
// later.
Device *MeshMap::device_sending(const Message &m) {
    if (m.source == kNoMac) return nullptr;
    Mac al_mac = m.source;
    if (const auto owner = interfaces_.find(m.source); owner != interfaces_.end()) {
        al_mac = owner->second;
    }
    const auto found = devices_.find(al_mac);
    if (found != devices_.end()) {
        heard(found->second, m.seen);
        return &found->second;
    }
    return make(al_mac, m.seen, false);
}

// Folds a provisional device, known only by an interface address, into the device that owns that
// interface. Suppose frames from X arrive before any AL MAC: X becomes an unnamed device. When a
// message then names device A and comes from X, learn_interface(A, X) brings X's record here. What
// A already knows is preferred over what X knew.
void MeshMap::merge(Device &into, Mac other_mac) {
    const auto found = devices_.find(other_mac);
    // A named device has an AL MAC of its own and must survive, even if its address also turns up
    // as an interface of another. The last test prevents a device from being merged into itself
    // and then erased.
    if (found == devices_.end() || found->second.named || &found->second == &into) return;
    Device &other = found->second;
    if (into.role == DeviceRole::unknown) into.role = other.role;
    if (into.profile == 0) into.profile = other.profile;
    if (other.first_seen.time < into.first_seen.time) into.first_seen = other.first_seen;
    if (other.last_seen.time > into.last_seen.time) into.last_seen = other.last_seen;
    for (const Radio &r : other.radios) {
        // Radios are matched by id. Where both records have the same radio, the one in into is
        // kept as it is.
        if (std::none_of(into.radios.begin(), into.radios.end(),
                         [&](const Radio &mine) { return mine.id == r.id; })) {
            into.radios.push_back(r);
        }
    }
    if (into.bsss.empty()) into.bsss = std::move(other.bsss);
    // These loops and the controller test move every reference by address to the surviving device.
    // Without them owner_of_bss() would find no device, leave() would refuse the station because
    // its device differs, and device_sending() would create the erased device again.
    for (auto &[bssid, owner] : bss_owner_) {
        if (owner == other_mac) owner = into.al_mac;
    }
    for (auto &[mac, station] : stations_) {
        if (station.device == other_mac) station.device = into.al_mac;
    }
    for (auto &[mac, owner] : interfaces_) {
        if (owner == other_mac) owner = into.al_mac;
    }
    if (controller_ == other_mac) controller_ = into.al_mac;
    // Comes last, because other refers to the erased record and is invalid from here on.
    devices_.erase(found);
}

// Records that a frame from mac means this device. The AL MAC itself is mapped too but gets no
// entry in device.interfaces. The unset address and group addresses are refused, as neither can
// identify a sender.
void MeshMap::learn_interface(Device &device, Mac mac) {
    if (mac == kNoMac || multicast(mac)) return;
    if (mac != device.al_mac && std::none_of(device.interfaces.begin(), device.interfaces.end(),
                                             [&](const Interface &i) { return i.mac == mac; })) {
        Interface &added = device.interfaces.emplace_back();
        added.mac = mac;
    }
    interfaces_[mac] = device.al_mac;
    // A device already filed under this interface address is the same device seen earlier, so its
    // record is taken over now.
    if (mac != device.al_mac) merge(device, mac);
}

// The latest device to claim the controller role becomes controller_, even after a contradiction.
// Two live claimants that take turns A, B, A therefore give two contradictions, one at each
// switch, while the role change of each is logged only once.
void MeshMap::set_role(Device &device, DeviceRole role, const Seen &seen) {
    if (role == DeviceRole::controller) {
        const Device *earlier = controller_ == kNoMac ? nullptr : this->device(controller_);
        // A controller that has gone silent may be replaced without a contradiction, and a device
        // repeating its own claim only refreshes controller_seen_.
        if (earlier != nullptr && earlier != &device && !earlier->gone) {
            contradicts({ContradictionKind::two_controllers, seen, controller_seen_, kNoMac,
                         controller_, device.al_mac});
        }
        controller_ = device.al_mac;
        controller_seen_ = seen;
    }
    if (device.role == role ||
        (device.role == DeviceRole::controller && role == DeviceRole::agent)) {
        return;  // a controller may run an agent as well
    }
    device.role = role;
    changed({ChangeKind::role, seen, device.al_mac, kNoMac, kNoMac, static_cast<Mac>(role)});
}

// Finds the radio by id or adds an empty one, so reports may arrive in any order and each fills in
// its part. Adding a radio may move the others, so use the reference before asking for another
// radio.
Radio &MeshMap::radio(Device &device, Mac id) {
    for (Radio &r : device.radios) {
        if (r.id == id) return r;
    }
    Radio &added = device.radios.emplace_back();
    added.id = id;
    return added;
}

// Applies one claim that a station is on a BSS, from an association event or from a client list.
// The newest claim always wins; conflicts with the earlier one are logged but do not stop the
// move. event is only passed through to placed_.
void MeshMap::place(Mac station, Mac bssid, Device &device, const Seen &seen, bool event,
                    uint64_t message_packet) {
    auto found = stations_.find(station);
    if (found == stations_.end()) {
        if (stations_.size() >= limits_.stations) {
            // With the table full a new station is dropped before any change is logged or placed_
            // is called. Stations that left keep their records and count towards the limit.
            ++not_kept_;
            return;
        }
        Station &added = stations_[station];
        added = {station, bssid, device.al_mac, seen, seen};
        changed({ChangeKind::station_associated, seen, device.al_mac, station, kNoMac, bssid});
    } else {
        Station &st = found->second;
        if (st.bssid == bssid) {
            // A repeated claim is no change, so since keeps the start of the stay while claimed
            // moves forward. The device is updated as well, and placed_ still runs.
            st.claimed = seen;
            st.device = device.al_mac;
            if (placed_) placed_(station, bssid, seen, event);
            return;
        }
        if (st.bssid == kNoMac) {
            changed({ChangeKind::station_associated, seen, device.al_mac, station, kNoMac, bssid});
        } else {
            // The same report, or another device's within a moment of the last word: both
            // cannot be true.
            const bool same_report = st.claimed.packet == message_packet;
            // Reports from two devices that lie further apart than limits_.at_once are an ordinary
            // move. With a limit of 2 s, a claim by device A at 10.0 s and one by B at 11.5 s
            // contradict each other; had B spoken at 13.0 s, only the move would be logged.
            const bool at_once =
                st.device != device.al_mac && seen.time - st.claimed.time < limits_.at_once;
            if (same_report || at_once) {
                contradicts({ContradictionKind::station_on_two_bsss, seen, st.claimed, station,
                             st.bssid, bssid});
            }
            changed({ChangeKind::station_moved, seen, device.al_mac, station, st.bssid, bssid});
        }
        st.bssid = bssid;
        st.device = device.al_mac;
        st.since = seen;
        st.claimed = seen;
    }
    if (placed_) placed_(station, bssid, seen, event);
}

void MeshMap::leave(Mac station, Device &device, const Seen &seen) {
    const auto found = stations_.find(station);
    if (found == stations_.end()) return;
    Station &st = found->second;
    // Only the device that last claimed the station can release it. When a station roams from A to
    // B, A's next list lacks it, and without this test that would undo its association with B.
    if (st.bssid == kNoMac || st.device != device.al_mac) return;
    changed({ChangeKind::station_disassociated, seen, device.al_mac, station, st.bssid, kNoMac});
    st.bssid = kNoMac;
    st.claimed = seen;
}

// Compares the complete new list with the stored one. If the device had B1 and B2 and now lists B2
// and B3, then B3 comes up, B1 goes down and B2 causes no entry. The stored list must therefore be
// replaced only at the end.
void MeshMap::set_bsss(Device &device, const std::vector<Bss> &bsss, const Seen &seen) {
    for (const Bss &b : bsss) {
        const bool known = std::any_of(device.bsss.begin(), device.bsss.end(),
                                       [&](const Bss &old) { return old.bssid == b.bssid; });
        if (known) continue;
        if (const auto owner = bss_owner_.find(b.bssid);
            owner != bss_owner_.end() && owner->second != device.al_mac) {
            const Device *other = this->device(owner->second);
            // An owner that is gone loses the BSS without a contradiction. In either case the
            // ownership passes to the device that lists it now.
            if (other != nullptr && !other->gone) {
                contradicts({ContradictionKind::bss_on_two_devices, seen, other->last_seen, b.bssid,
                             owner->second, device.al_mac});
            }
        }
        bss_owner_[b.bssid] = device.al_mac;
        changed({ChangeKind::bss_up, seen, device.al_mac, b.bssid});
    }
    for (const Bss &old : device.bsss) {
        const bool kept = std::any_of(bsss.begin(), bsss.end(),
                                      [&](const Bss &b) { return old.bssid == b.bssid; });
        if (kept) continue;
        // Another device may have taken the BSS over in the meantime, and its ownership must not
        // be erased because the former owner stops listing it.
        if (const auto owner = bss_owner_.find(old.bssid);
            owner != bss_owner_.end() && owner->second == device.al_mac) {
            bss_owner_.erase(owner);
        }
        changed({ChangeKind::bss_down, seen, device.al_mac, old.bssid});
    }
    device.bsss = bsss;  // into the room it had
}

// Like set_bsss(), takes the complete list: what is new is a link up, what is missing is a link
// down. An empty list therefore ends all links of the device.
void MeshMap::set_neighbours(Device &device, const std::vector<Neighbour> &neighbours,
                             const Seen &seen) {
    for (const Neighbour &n : neighbours) {
        if (!contains(device.neighbours, n)) {
            changed({ChangeKind::link_up, seen, device.al_mac, n.al_mac, n.interface,
                     n.bridged ? 1u : 0u});
        }
    }
    for (const Neighbour &old : device.neighbours) {
        if (!contains(neighbours, old)) {
            changed({ChangeKind::link_down, seen, device.al_mac, old.al_mac, old.interface, 0});
        }
    }
    device.neighbours = neighbours;
}

void MeshMap::topology_discovery(const Message &m) {
    Device *device = nullptr;
    Mac interface = m.source;
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        // The span starts with the TLV's 3-byte header, so a 6-byte address needs at least 3 + 6 =
        // 9 bytes and begins at offset 3.
        if (type == TLV_TYPE_AL_MAC_ADDRESS_TYPE && tlv.size() >= 9) {
            device = device_named(mac_of(tlv.data() + 3), m.seen);
        } else if (type == 0x02 && tlv.size() >= 9) {
            // The sending interface: a type the codec leaves to the layers above.
            interface = mac_of(tlv.data() + 3);
        }
    });
    // Without a usable AL MAC the sender is found by its source address. A null after that means
    // that no device could be kept, and the message is dropped.
    if (device == nullptr) device = device_sending(m);
    if (device == nullptr) return;
    learn_interface(*device, interface);
    learn_interface(*device, m.source);
}

void MeshMap::topology_notification(const Message &m) {
    Device *device = nullptr;
    // The events wait until all TLVs have been read, because the AL MAC may follow them. The spans
    // point into the message, so they hold only for this call. The list is shared with
    // topology_response() and autoconfiguration(), so none of the three may run inside another.
    std::vector<std::span<const uint8_t>> &events = scratch_.rest;
    events.clear();
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        if (type == TLV_TYPE_AL_MAC_ADDRESS_TYPE && tlv.size() >= 9) {
            device = device_named(mac_of(tlv.data() + 3), m.seen);
        } else if (type == MAP_TLV_CLIENT_ASSOCIATION_EVENT) {
            events.push_back(tlv);
        }
    });
    if (device == nullptr) device = device_sending(m);
    if (device == nullptr) return;
    learn_interface(*device, m.source);
    for (const auto tlv : events) {
        const auto event = decode<tlv_client_assoc_event>(tlv);
        if (!event) continue;
        const Mac station = mac_of(event->client_addr);
        const Mac bssid = mac_of(event->bssid);
        if (event->assoc_event != 0) {
            place(station, bssid, *device, m.seen, true, m.seen.packet);
            // device->stations is the list that the next topology response is compared with. A
            // station missing here could not be noticed as having left.
            if (!contains(device->stations, station)) device->stations.push_back(station);
        } else {
            const auto found = stations_.find(station);
            // A leave event for the old BSS may arrive after the station has joined a new one. It
            // counts only if the station is still on the BSS that it names.
            if (found != stations_.end() && found->second.bssid == bssid) {
                leave(station, *device, m.seen);
            }
            std::erase(device->stations, station);
        }
    }
}

void MeshMap::topology_response(const Message &m) {
    // The lists are gathered in room kept from one response to the next.
    Scratch &scratch = scratch_;
    scratch.clear();
    std::vector<std::span<const uint8_t>> &rest = scratch.rest;
    Device *device = nullptr;
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        if (type != TLV_TYPE_DEVICE_INFORMATION_TYPE) {
            // Everything but the device information is put off, since the other TLVs can be
            // applied only once the device is known.
            rest.push_back(tlv);
            return;
        }
        const auto info = decode<tlv_device_info>(tlv);
        // The first device information that yields a device settles whose response this is, and
        // further ones are ignored.
        if (!info || device != nullptr) return;
        device = device_named(mac_of(info->al_mac_address), m.seen);
        if (device == nullptr) return;
        for (uint8_t i = 0; i < info->local_interfaces_nr; ++i) {
            const tlv_device_info_interface &li = info->local_interfaces[i];
            const Mac mac = mac_of(li.mac_address);
            learn_interface(*device, mac);
            for (Interface &known : device->interfaces) {
                if (known.mac != mac) continue;
                known.described = true;
                known.media_type = li.media_type;
                // The BSSID and role are read only for Wi-Fi with at least 10 bytes of media data.
                // Otherwise the interface keeps the values it had.
                if (is_wifi(li.media_type) && li.media_specific_data_size >= 10) {
                    known.bssid = mac_of(li.media_specific_data.ieee80211.network_membership);
                    known.wifi_role = li.media_specific_data.ieee80211.role;
                }
            }
        }
    });
    if (device == nullptr) device = device_sending(m);
    if (device == nullptr) return;
    learn_interface(*device, m.source);

    std::vector<Neighbour> &neighbours = scratch.neighbours;
    bool neighbours_listed = false;
    // Into the room the last response's lists had.
    std::vector<uint8_t> &others = device->non_1905_lists;
    others.clear();
    std::vector<Bss> &bsss = scratch.bsss;
    bool bsss_listed = false;
    std::vector<std::pair<Mac, Mac>> &clients = scratch.clients;  // (station, BSSID)
    bool clients_listed = false;
    for (const auto tlv : rest) {
        switch (tlv[0]) {
            case TLV_TYPE_NON_1905_NEIGHBOR_DEVICE_LIST:
                // Whole TLVs are appended, header included, so that Device::others() can walk the
                // bytes again. The list was cleared above, so a response without such TLVs leaves
                // it empty.
                others.insert(others.end(), tlv.begin(), tlv.end());
                break;
            case TLV_TYPE_NEIGHBOR_DEVICE_LIST:
                if (const auto n = decode<tlv_neighbor_device>(tlv)) {
                    neighbours_listed = true;
                    const Mac local = mac_of(n->local_mac_address);
                    for (uint8_t i = 0; i < n->neighbors_nr; ++i) {
                        const Neighbour found{local, mac_of(n->neighbors[i].mac_address),
                                              n->neighbors[i].bridge_flag != 0};
                        // Several TLVs may describe the same local interface, so the lists are
                        // joined and a repeated neighbour is kept once. Otherwise one link could
                        // be logged as coming up twice.
                        if (!contains(neighbours, found)) neighbours.push_back(found);
                    }
                }
                break;
            case MAP_TLV_SUPPORTED_SERVICE:
                if (const auto s = decode<tlv_supp_service>(tlv)) {
                    DeviceRole role = DeviceRole::unknown;
                    for (uint8_t i = 0; i < s->supported_services_list; ++i) {
                        // The controller service wins whatever the order: agent then controller
                        // ends as controller, and controller then agent stays so because the agent
                        // test requires an unknown role.
                        if (s->supported_services[i].service == 0x00) role = DeviceRole::controller;
                        if (s->supported_services[i].service == 0x01 && role == DeviceRole::unknown)
                            role = DeviceRole::agent;
                    }
                    if (role != DeviceRole::unknown) set_role(*device, role, m.seen);
                }
                break;
            case MAP_TLV_AP_OPERATIONAL_BSS:
                if (const auto o = decode<tlv_ap_oper_bss>(tlv)) {
                    bsss_listed = true;
                    for (uint8_t i = 0; i < o->radios_nr; ++i) {
                        const tlv_ap_oper_bss_radio &r = o->radio[i];
                        const Mac id = mac_of(r.radio_id);
                        // Called for its side effect: a radio that runs no BSS gets its record
                        // too.
                        radio(*device, id);
                        for (uint8_t j = 0; j < r.bss_nr; ++j) {
                            Bss &b = bsss.emplace_back();
                            b.bssid = mac_of(r.bss[j].bssid);
                            b.radio = id;
                            // The length comes from the message, so it is capped at 32 bytes, the
                            // longest an SSID can be.
                            b.ssid.assign(r.bss[j].ssid, std::min<size_t>(r.bss[j].ssid_len, 32));
                        }
                    }
                }
                break;
            case MAP_TLV_ASSOCIATED_CLIENTS:
                if (const auto a = decode<tlv_assoc_client>(tlv)) {
                    clients_listed = true;
                    for (uint8_t i = 0; i < a->bss_nr; ++i) {
                        const tlv_assoc_client_bss &b = a->bss[i];
                        for (uint16_t j = 0; j < b.assoc_clients_nr; ++j) {
                            clients.emplace_back(mac_of(b.clients[j].client_addr), mac_of(b.bssid));
                        }
                    }
                }
                break;
            case MAP_TLV_MULTIAP_PROFILE:
                if (const auto p = decode<tlv_map_profile>(tlv)) device->profile = p->profile;
                break;
            default:
                break;
        }
    }
    // The device's word on its neighbours also says that they are there.
    for (const Neighbour &n : neighbours) {
        // Its own address in the list would tell nothing new, as the device has already been
        // marked as heard.
        if (n.al_mac == device->al_mac) continue;
        device_named(n.al_mac, m.seen);
    }
    // A response with no neighbour TLV still means no neighbours, so links known from before are
    // ended. BSSs and clients are treated differently: without their TLV the stored lists stay as
    // they are.
    if (neighbours_listed || !device->neighbours.empty()) {
        set_neighbours(*device, neighbours, m.seen);
    }
    if (bsss_listed) set_bsss(*device, bsss, m.seen);
    // A BSS's interface says the band of the radio that runs it.
    for (const Bss &b : device->bsss) {
        for (const Interface &i : device->interfaces) {
            // The match is by address: a described interface whose MAC equals the BSSID is taken
            // as the one that carries it. The bit is added to those learned from operating classes
            // and replaces none.
            if (i.mac == b.bssid && i.described)
                radio(*device, b.radio).bands |= media_band_bit(i.media_type);
        }
    }
    if (clients_listed) {
        std::vector<Mac> &now = scratch.stations;
        for (const auto &[station, bssid] : clients) {
            // Placing comes before leaving, so a station that changed BSS within this device is
            // logged as one move. leave() is then called only for stations absent from the whole
            // list; a client TLV that lists nobody releases them all.
            place(station, bssid, *device, m.seen, false, m.seen.packet);
            if (!contains(now, station)) now.push_back(station);
        }
        for (const Mac old : device->stations) {
            if (!contains(now, old)) leave(old, *device, m.seen);
        }
        device->stations = now;
    }
}

void MeshMap::autoconfiguration(const Message &m) {
    Device *device = nullptr;
    std::vector<std::span<const uint8_t>> &rest = scratch_.rest;
    rest.clear();
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        if (type == TLV_TYPE_AL_MAC_ADDRESS_TYPE && tlv.size() >= 9) {
            device = device_named(mac_of(tlv.data() + 3), m.seen);
        } else {
            rest.push_back(tlv);
        }
    });
    if (device == nullptr) device = device_sending(m);
    if (device == nullptr) return;
    // This must precede the loop: capability_report() looks the device up by source address and
    // would otherwise not reach the device named by the AL MAC.
    learn_interface(*device, m.source);
    for (const auto tlv : rest) {
        switch (tlv[0]) {
            case TLV_TYPE_SUPPORTED_ROLE:
                if (const auto r = decode<tlv_supported_role>(tlv); r && r->role == 0) {
                    set_role(*device, DeviceRole::controller, m.seen);
                }
                break;
            case MAP_TLV_SUPPORTED_SERVICE:
                if (const auto s = decode<tlv_supp_service>(tlv)) {
                    for (uint8_t i = 0; i < s->supported_services_list; ++i) {
                        const uint8_t service = s->supported_services[i].service;
                        if (service == 0x00) set_role(*device, DeviceRole::controller, m.seen);
                        // The agent service counts only in a search. In the other message types
                        // handled here, listing it does not set a role.
                        if (service == 0x01 && m.type == CMDU_TYPE_AP_AUTOCONFIGURATION_SEARCH)
                            set_role(*device, DeviceRole::agent, m.seen);
                    }
                }
                break;
            case MAP_TLV_MULTIAP_PROFILE:
                if (const auto p = decode<tlv_map_profile>(tlv)) device->profile = p->profile;
                break;
            case MAP_TLV_AP_RADIO_BASIC_CAPABILITIES:  // in the agent's M1
                // capability_report() walks all TLVs of the message itself, so one call covers
                // every radio in it and the loop ends here.
                capability_report(m);
                return;
            default:
                break;
        }
    }
}

void MeshMap::capability_report(const Message &m) {
    Device *device = device_sending(m);
    if (device == nullptr) return;
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        if (type != MAP_TLV_AP_RADIO_BASIC_CAPABILITIES) return;
        const auto caps = decode<tlv_ap_radio_basic_cap>(tlv);
        if (!caps) return;
        Radio &r = radio(*device, mac_of(caps->radio_id));
        r.max_bss = caps->max_bss_nr;
        // The report states the radio's full set of operating classes, so the bits are rebuilt
        // from nothing. Classes 81 and 115, for example, give 1 | 2 = 3.
        r.bands = 0;
        for (uint8_t i = 0; i < caps->operating_classes_nr; ++i) {
            r.bands |= band_of_class(caps->operating_class[i].op_class);
        }
    });
}

void MeshMap::operating_channel_report(const Message &m) {
    Device *device = device_sending(m);
    if (device == nullptr) return;
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        if (type != MAP_TLV_OPERATING_CHANNEL_REPORT) return;
        const auto report = decode<tlv_oper_ch_report>(tlv);
        // Element 0 is read below, so a report with no operating class has to be turned away
        // first.
        if (!report || report->op_ch_op_class_nr == 0) return;
        Radio &r = radio(*device, mac_of(report->radio_id));
        const tlv_oper_ch_report_op_class &now = report->op_ch_op_class[0];
        // Devices may repeat a report without having moved. Only a first channel or a different
        // class or channel goes on to be logged.
        if (r.on_channel && r.op_class == now.op_class && r.channel == now.channel) return;
        // Taken before the radio is overwritten. The packed form is the one change_text() takes
        // apart, and kNoMac marks a radio whose channel was not known until now.
        const Mac from = r.on_channel ? Mac{r.op_class} << 8 | r.channel : kNoMac;
        r.on_channel = true;
        r.op_class = now.op_class;
        r.channel = now.channel;
        r.bands |= band_of_class(now.op_class);
        changed({ChangeKind::channel_changed, m.seen, device->al_mac, r.id, from,
                 Mac{now.op_class} << 8 | now.channel});
    });
}

void MeshMap::metrics(const Message &m) {
    // The result is not needed: the call is made because it marks the sender as heard. The samples
    // carry their own BSS, radio or station address and are kept even if the device table is full.
    device_sending(m);
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        switch (type) {
            case MAP_TLV_AP_METRICS:
                if (const auto a = decode<tlv_ap_metrics>(tlv)) {
                    sample(bss_samples_, BssSample{m.seen, mac_of(a->bssid), a->channel_utilization,
                                                   a->total_assoc_stas});
                }
                break;
            case MAP_TLV_RADIO_METRICS:
                if (const auto r = decode<tlv_radio_metrics>(tlv)) {
                    sample(radio_samples_,
                           RadioSample{m.seen, mac_of(r->radio_id), r->noise, r->transmit,
                                       r->receive_self, r->receive_other});
                }
                break;
            case MAP_TLV_ASSOCIATED_STA_LINK_METRICS:
                if (const auto s = decode<tlv_assoc_sta_link_metrics>(tlv)) {
                    for (uint8_t i = 0; i < s->bssid_nr; ++i) {
                        const tlv_assoc_sta_link_metrics_bssid &b = s->sta_link_metrics_bssid[i];
                        sample(station_samples_,
                               StationSample{m.seen, mac_of(s->addr), mac_of(b.bssid), b.ul_rcpi,
                                             b.dl_mac_data_rate, b.ul_mac_data_rate});
                    }
                }
                break;
            default:
                break;
        }
    });
}

void MeshMap::backhaul_capability(const Message &m) {
    Device *device = device_sending(m);
    if (device == nullptr) return;
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        if (type != MAP_TLV_BACKHAUL_STA_RADIO_CAPABILITY) return;
        const auto caps = decode<tlv_backhaul_sta_radio_cap>(tlv);
        if (!caps) return;
        Radio &r = radio(*device, mac_of(caps->radio_id));
        // The address is present only when mac_include is set. Without it an address learned
        // earlier stays, and backhaul() goes on using it.
        if (caps->mac_include != 0) r.backhaul_station = mac_of(caps->mac);
    });
}

namespace {

// A text of a fixed field, padded with zeros.
template <size_t N>
std::string padded_text(const uint8_t (&field)[N]) {
    // N is deduced from the array, so the length handed on is always the field's real size and a
    // bare pointer does not compile.
    return std::string(reinterpret_cast<const char *>(field), text::padded_length(field, N));
}

}  // namespace

void MeshMap::higher_layer_response(const Message &m) {
    Device *device = nullptr;
    std::span<const uint8_t> identification;
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        if (type == TLV_TYPE_AL_MAC_ADDRESS_TYPE && tlv.size() >= 9) {
            device = device_named(mac_of(tlv.data() + 3), m.seen);
        } else if (type == TLV_TYPE_DEVICE_IDENTIFICATION) {
            // Only remembered here, because the names can be stored only after the device is
            // known, and the AL MAC may come later in the message.
            identification = tlv;
        }
    });
    if (device == nullptr) device = device_sending(m);
    if (device == nullptr) return;
    learn_interface(*device, m.source);
    if (identification.empty()) return;
    const auto id = decode_extended<base::DeviceIdentificationRecord>(identification);
    if (!id) return;
    device->name = padded_text(id->friendly_name);
    device->manufacturer = padded_text(id->manufacturer_name);
    device->model = padded_text(id->manufacturer_model);
}

void MeshMap::advance(Micros now) {
    // The clock never runs back, whatever the order of the timestamps, and never passes
    // limits_.until. A message older than now_ leaves it where it is.
    now_ = std::max(now_, std::min(now, limits_.until));
    if (now_ < next_check_) return;
    // Silence is looked for once a second of capture time, not at every message.
    next_check_ = now_ + kSecond;
    for (auto &[mac, device] : devices_) {
        if (device.gone || now_ - device.last_seen.time <= limits_.gone_after) continue;
        device.gone = true;
        // The change is dated to when the allowed silence ran out, not to when it was noticed. Say
        // gone_after is 60 s, the device was last heard at 100.0 s and a check at 160.0 s just
        // passes it. The next check, at 161.2 s, logs it as gone at 160.0 s, perhaps after a
        // change of 160.4 s. finish() sorts such entries into place.
        changed({ChangeKind::device_gone,
                 Seen{device.last_seen.packet, device.last_seen.time + limits_.gone_after},
                 device.al_mac});
    }
}

void MeshMap::add(const Message &m) {
    // A message past the end of the period is not evaluated. It only shows that time went on, so
    // silence up to limits_.until can still be noticed.
    if (m.seen.time > limits_.until) {
        advance(limits_.until);
        return;
    }
    // Must come before the handler. A device that speaks after a long silence is then first logged
    // as gone and afterwards as back; the other way round, the message itself would hide the gap.
    advance(m.seen.time);
    switch (m.type) {
        case replies::kTopologyDiscovery:
            topology_discovery(m);
            break;
        case CMDU_TYPE_TOPOLOGY_NOTIFICATION:
            topology_notification(m);
            break;
        case CMDU_TYPE_TOPOLOGY_RESPONSE:
            topology_response(m);
            break;
        case CMDU_TYPE_AP_AUTOCONFIGURATION_SEARCH:
        case CMDU_TYPE_AP_AUTOCONFIGURATION_RESPONSE:
        case CMDU_TYPE_AP_AUTOCONFIGURATION_WSC:
            autoconfiguration(m);
            break;
        case CMDU_AP_CAPABILITY_REPORT:
            capability_report(m);
            break;
        case CMDU_OPERATING_CHANNEL_REPORT:
            operating_channel_report(m);
            break;
        case CMDU_AP_METRICS_RESPONSE:
        case CMDU_ASSOC_STA_LINK_METRICS_RESPONSE:
        case CMDU_COMBINED_INFRA_METRICS:
            metrics(m);
            break;
        case CMDU_BACKHAUL_STA_CAPABILITY_REPORT:
            backhaul_capability(m);
            break;
        case replies::kHigherLayerResponse:
            higher_layer_response(m);
            break;
        default:
            // A message of another type changes nothing in the map except that its sender is known
            // to be alive.
            device_sending(m);
            break;
    }
}

void MeshMap::finish() {
    // Opens the once-a-second gate in advance(), so that the final check runs even if the last one
    // was less than a second ago.
    next_check_ = INT64_MIN;
    advance(std::min(now_, limits_.until));
    // Silence is noticed after the fact; the log reads in the order things happened.
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const Change &a, const Change &b) { return a.seen.time < b.seen.time; });
}

}  // namespace corvex::analysis
