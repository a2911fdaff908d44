// Steering traces: for each station, the steering requests, association controls, BTM
// reports and steering completions that concern it, in order, and whether the station
// then turned up on a BSS it was steered to.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/message.h"
#include "analysis/news.h"

namespace corvex::analysis {

enum class SteerKind : uint8_t {
    steering_request,
    association_control,
    btm_report,
    steering_completed,
    associated,  // the station seen on a BSS after a request
};
const char *steer_kind_name(SteerKind kind);

enum class SteerOutcome : uint8_t {
    waiting,          // nothing showed where the station went
    moved,            // it turned up on a target BSS
    moved_elsewhere,  // on a BSS that is neither the source nor a target
    stayed,           // a later report still had it on the source BSS
};
const char *steer_outcome_name(SteerOutcome outcome);

struct SteerEvent {
    SteerKind kind = SteerKind::steering_request;
    Seen seen;
    Mac from = kNoMac;  // sender
    Mac to = kNoMac;    // receiver
    uint16_t mid = 0;
    Mac bssid = kNoMac;        // the source BSS; for "associated", the BSS it is on now
    std::vector<Mac> targets;  // requests: target BSSs (a wildcard means any); BTM: the target
    bool mandate = false;      // steering request: a mandate, not an opportunity
    uint8_t status = 0;        // BTM status; association control: 0 block, 1 unblock, ...
    bool has_status = false;
    uint16_t validity = 0;  // association control, seconds
    bool by_event = false;  // associated: an association event, not a report of clients
    SteerOutcome outcome = SteerOutcome::waiting;  // steering request
    Micros moved_after = 0;                        // with an outcome other than waiting
};

struct StationTrace {
    static constexpr size_t kNone = ~size_t{0};
    Mac station = kNoMac;
    std::vector<SteerEvent> events;
    // The request whose outcome is still open: a later request takes its place.
    size_t open_request = kNone;
};

class SteeringTraces {
  public:
    struct Limits {
        size_t events = 100000;
    };
    explicit SteeringTraces(const Limits &limits, News *news = nullptr)
        : limits_(limits), news_(news) {}

    void add(const Message &message);
    // A station seen on a BSS, by a report of associated clients or an association event.
    void placed(Mac station, Mac bssid, const Seen &seen, bool event);

    // Sorted by station.
    std::vector<const StationTrace *> traces() const;
    uint64_t not_kept() const { return not_kept_; }
    size_t events() const { return events_; }  // kept, in all traces

  private:
    SteerEvent *event_for(Mac station, SteerEvent event);
    void steering_request(const Message &m);
    void association_control(const Message &m);
    void btm_report(const Message &m);
    void steering_completed(const Message &m);

    Limits limits_;
    News *news_;
    std::unordered_map<Mac, StationTrace> traces_;
    size_t events_ = 0;
    uint64_t not_kept_ = 0;
    // The stations of each agent's last steering request, which its completion concerns.
    std::unordered_map<Mac, std::vector<Mac>> last_steered_;
};

std::string steer_event_text(const SteerEvent &event);
void append_steer_event_text(std::string &out, const SteerEvent &event);

}  // namespace corvex::analysis
