/*
 * Keeps a timeline of steering events for each station and works out whether a steered station
 * moved. Messages enter through add, which picks a handler by type; the handlers decode the TLVs
 * and store events through event_for, where the limit on events is applied. Sightings of a station
 * on a BSS enter through placed, which settles the station's open request. Both need their input
 * in the order it was seen, because a completion is matched to the latest request sent to its
 * sender and a sighting to the latest request for its station. The remaining functions turn kinds,
 * outcomes and events into text.
 */
#include "analysis/steering.h"

#include <algorithm>

#include "analysis/tlvs.h"

namespace corvex::analysis {

const char *steer_kind_name(SteerKind kind) {
    switch (kind) {
        case SteerKind::steering_request:
            return "steering_request";
        case SteerKind::association_control:
            return "association_control";
        case SteerKind::btm_report:
            return "btm_report";
        case SteerKind::steering_completed:
            return "steering_completed";
        case SteerKind::associated:
            return "associated";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind lacks a case.
    return "steering_request";
}

const char *steer_outcome_name(SteerOutcome outcome) {
    switch (outcome) {
        case SteerOutcome::waiting:
            return "waiting";
        case SteerOutcome::moved:
            return "moved";
        case SteerOutcome::moved_elsewhere:
            return "moved_elsewhere";
        case SteerOutcome::stayed:
            return "stayed";
    }
    return "waiting";
}

namespace {

// The all-ones address, which in a target list means any BSS.
constexpr Mac kWildcard = 0xFFFFFFFFFFFFu;

const char *association_control_name(uint8_t control) {
    switch (control) {
        case 0x00:
            return "block";
        case 0x01:
            return "unblock";
        case 0x02:
            return "timed block";
        case 0x03:
            return "indefinite block";
        default:
            return "unknown control";
    }
}

// An empty list leaves the choice open just as the wildcard does. One wildcard is enough, even
// beside named targets.
bool any_target(const std::vector<Mac> &targets) {
    return targets.empty() || std::find(targets.begin(), targets.end(), kWildcard) != targets.end();
}

// Fills what the event takes from the message header; the handler adds the fields that come from
// the TLV.
SteerEvent event_of(SteerKind kind, const Message &m) {
    SteerEvent e;
    e.kind = kind;
    e.seen = m.seen;
    e.from = m.source;
    e.to = m.destination;
    e.mid = m.mid;
    return e;
}

}  // namespace

void append_steer_event_text(std::string &out, const SteerEvent &e) {
    const auto mac = [&](Mac m) { append_mac(out, m); };
    // For the kinds that come from a steering message. An associated event skips it, since placed
    // sets no mid, source or destination.
    const auto header = [&](const char *what) {
        out += what;
        out += " mid ";
        append_decimal(out, e.mid);
        out += " from ";
        mac(e.from);
        out += " to ";
        mac(e.to);
    };
    switch (e.kind) {
        case SteerKind::steering_request:
            header("steering request");
            out += ": from BSS ";
            mac(e.bssid);
            out += " to ";
            if (any_target(e.targets)) {
                out += "any BSS";
            } else {
                for (size_t i = 0; i < e.targets.size(); ++i) {
                    if (i != 0) out += ", ";
                    mac(e.targets[i]);
                }
            }
            out += e.mandate ? " (mandate)" : " (opportunity)";
            break;
        case SteerKind::association_control:
            header("association control");
            out += ": ";
            out += association_control_name(e.status);
            out += " on BSS ";
            mac(e.bssid);
            out += " for ";
            append_decimal(out, e.validity);
            out += " s";
            break;
        case SteerKind::btm_report:
            header("BTM report");
            out += ": status ";
            append_decimal(out, e.status);
            out += " on BSS ";
            mac(e.bssid);
            // The list is empty when the report carried no target; otherwise btm_report put
            // exactly one there.
            if (!e.targets.empty()) {
                out += ", target ";
                mac(e.targets[0]);
            }
            break;
        case SteerKind::steering_completed:
            header("steering completed");
            break;
        case SteerKind::associated:
            out += "on BSS ";
            mac(e.bssid);
            out += e.by_event ? " (association event, packet " : " (associated clients, packet ";
            append_decimal(out, e.seen.packet);
            out += ')';
            break;
    }
}

std::string steer_event_text(const SteerEvent &e) {
    std::string out;
    append_steer_event_text(out, e);
    return out;
}

// Sorted by station address, so the order doesn't depend on how traces_ stores its entries. The
// pointers refer into traces_ and are good only while those entries exist.
std::vector<const StationTrace *> SteeringTraces::traces() const {
    std::vector<const StationTrace *> out;
    out.reserve(traces_.size());
    for (const auto &[station, trace] : traces_) out.push_back(&trace);
    std::sort(out.begin(), out.end(),
              [](const StationTrace *a, const StationTrace *b) { return a->station < b->station; });
    return out;
}

// The one place where events are stored. The limit counts events over all stations together; at
// the limit the event is only counted in not_kept_, null is returned, and neither the trace nor
// its open request changes.
SteerEvent *SteeringTraces::event_for(Mac station, SteerEvent event) {
    if (events_ >= limits_.events) {
        ++not_kept_;
        return nullptr;
    }
    ++events_;
    // Has to come before the event is moved into the trace, because the text is made from it.
    if (news_ != nullptr) {
        std::string text = "station ";
        append_mac(text, station);
        text += ": ";
        append_steer_event_text(text, event);
        news_->push_back({event.seen, std::move(text)});
    }
    StationTrace &trace = traces_[station];
    trace.station = station;
    // Taken before push_back, when the size equals the index the event is about to get: with three
    // events stored, the request becomes number 3. An index stays right when the events move in
    // memory. A newer request takes the place of one still open, whose outcome placed then no
    // longer changes.
    if (event.kind == SteerKind::steering_request) trace.open_request = trace.events.size();
    trace.events.push_back(std::move(event));
    return &trace.events.back();
}

// Reads both forms of the request TLV into the same event. A message may hold several of them, so
// the stations are gathered over all TLVs before being remembered for the completion.
void SteeringTraces::steering_request(const Message &m) {
    std::vector<Mac> stations;
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        SteerEvent e = event_of(SteerKind::steering_request, m);
        std::vector<Mac> named;
        if (type == MAP_TLV_STEERING_REQUEST) {
            const auto r = decode<tlv_steer_Req>(tlv);
            if (!r) return;
            e.bssid = mac_of(r->bssid);
            e.mandate = r->request_mode != 0;
            for (uint8_t i = 0; i < r->target_bssid_list_cnt; ++i) {
                e.targets.push_back(mac_of(r->steering_req_target_bssids[i].bssid));
            }
            for (uint8_t i = 0; i < r->sta_list_cnt; ++i) {
                named.push_back(mac_of(r->steering_req_macs[i].addr));
            }
        } else if (type == MAP_TLV_PROFILE2_STEERING_REQ) {
            const auto r = decode<tlv_profile2_steer_req>(tlv);
            if (!r) return;
            e.bssid = mac_of(r->bssid);
            e.mandate = r->req_mode != 0;
            for (uint8_t i = 0; i < r->target_bssid_count; ++i) {
                e.targets.push_back(mac_of(r->target_data[i].bssid));
            }
            for (uint8_t i = 0; i < r->sta_list_count; ++i)
                named.push_back(mac_of(r->sta_mac[i].mac));
        } else {
            return;
        }
        // Every station named gets its own copy of the event, so that outcomes can differ between
        // them. A station is remembered for the completion even if event_for had no room for its
        // event.
        for (const Mac station : named) {
            event_for(station, e);
            stations.push_back(station);
        }
    });
    // Keyed by the device the request went to, as that device later reports the completion. It
    // replaces the list of an earlier request to the same device.
    last_steered_[m.destination] = std::move(stations);
}

void SteeringTraces::association_control(const Message &m) {
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        if (type != MAP_TLV_CLIENT_ASSOCIATION_CONTROL_REQUEST) return;
        const auto r = decode<tlv_client_assoc_control_req>(tlv);
        if (!r) return;
        SteerEvent e = event_of(SteerKind::association_control, m);
        e.bssid = mac_of(r->bssid);
        e.status = r->assoc_control;
        e.has_status = true;
        e.validity = r->validity_period;
        for (uint8_t i = 0; i < r->sta_list_cnt; ++i) {
            event_for(mac_of(r->client_assoc_ctrl_req_stas[i].addr), e);
        }
    });
}

// The BSSID, the station address, the status byte and the target take 6 + 6 + 1 + 6 = 19 bytes,
// hence the length test before the target is read.
void SteeringTraces::btm_report(const Message &m) {
    for_each_tlv(m.tlvs, [&](uint8_t type, std::span<const uint8_t> tlv) {
        if (type != MAP_TLV_STEERING_BTM_REPORT) return;
        const auto r = decode<tlv_steer_btm_report>(tlv);
        if (!r) return;
        SteerEvent e = event_of(SteerKind::btm_report, m);
        e.bssid = mac_of(r->bssid);
        e.status = r->status_code;
        e.has_status = true;
        // The target travels only when the value holds it.
        if (r->tlv_len >= 19) e.targets.push_back(mac_of(r->target_bssid));
        event_for(mac_of(r->sta_mac_addr), e);
    });
}

// A completion names no station here, so the stations come from the last request sent to its
// sender. With none remembered the message adds nothing.
void SteeringTraces::steering_completed(const Message &m) {
    const auto steered = last_steered_.find(m.source);
    if (steered == last_steered_.end()) return;
    for (const Mac station : steered->second) {
        event_for(station, event_of(SteerKind::steering_completed, m));
    }
    // Erased only after the loop, which reads the list through this iterator. A repeated
    // completion then finds no entry and isn't logged twice.
    last_steered_.erase(steered);
}

void SteeringTraces::add(const Message &m) {
    switch (m.type) {
        case CMDU_CLIENT_STEERING_REQUEST:
            steering_request(m);
            break;
        case CMDU_CLIENT_ASSOC_CONTROL_REQUEST:
            association_control(m);
            break;
        case CMDU_CLIENT_STEERING_BTM_REPORT:
            btm_report(m);
            break;
        case CMDU_STEERING_COMPLETED:
            steering_completed(m);
            break;
        default:
            break;
    }
}

// Judges the open request of a station by where it is now seen. Looking up with find keeps
// sightings of stations without any steering event from creating empty traces.
void SteeringTraces::placed(Mac station, Mac bssid, const Seen &seen, bool event) {
    const auto found = traces_.find(station);
    if (found == traces_.end() || found->second.open_request == StationTrace::kNone) return;
    StationTrace &trace = found->second;
    SteerEvent &request = trace.events[trace.open_request];
    // A sighting from before the request says nothing about its effect.
    if (request.seen.time > seen.time) return;
    // The request stays open: a station seen on its source BSS after 2 s and on another after 5 s
    // is first marked stayed, then moved or moved_elsewhere with a moved_after of 5 s.
    if (bssid == request.bssid) {
        request.outcome = SteerOutcome::stayed;
        return;
    }
    const bool target =
        any_target(request.targets) ||
        std::find(request.targets.begin(), request.targets.end(), bssid) != request.targets.end();
    request.outcome = target ? SteerOutcome::moved : SteerOutcome::moved_elsewhere;
    request.moved_after = seen.time - request.seen.time;
    // Closes the request, so only the first move after it is judged and logged; later sightings
    // return at the top until a new request arrives.
    trace.open_request = StationTrace::kNone;
    SteerEvent e;
    e.kind = SteerKind::associated;
    e.seen = seen;
    e.bssid = bssid;
    e.by_event = event;
    // Comes last because storing the event can move the others in memory and leave the reference
    // to the request dangling. If the limit refuses it, the outcome set above still stands.
    event_for(station, e);
}

}  // namespace corvex::analysis
