// Which message answers which: for each message type that expects something back, the
// direct replies (they carry its MID and go back to its sender) and the deferred results
// (later messages with MIDs of their own, linked by what they are about). This is what
// devices are expected to do, not what every device does: the analysis reports what it
// sees against it. Beside the validator table, and like it data only; the core's own
// lookups do not use it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "map2.h"

namespace corvex::replies {

// Message types the core's table does not have, by their codes.
inline constexpr uint16_t kTopologyDiscovery = 0x0000;
inline constexpr uint16_t kVendorSpecific = 0x0004;
inline constexpr uint16_t kLinkMetricQuery = 0x0005;
inline constexpr uint16_t kLinkMetricResponse = 0x0006;
inline constexpr uint16_t kAutoconfigurationRenew = 0x000A;
inline constexpr uint16_t kPushButtonEvent = 0x000B;
inline constexpr uint16_t kPushButtonJoin = 0x000C;
inline constexpr uint16_t kHigherLayerQuery = 0x000D;
inline constexpr uint16_t kHigherLayerResponse = 0x000E;
inline constexpr uint16_t kPowerChangeRequest = 0x000F;
inline constexpr uint16_t kPowerChangeResponse = 0x0010;
inline constexpr uint16_t kGenericPhyQuery = 0x0011;
inline constexpr uint16_t kGenericPhyResponse = 0x0012;

inline constexpr uint16_t kNone = 0xFFFF;

// The one message type whose two directions share a code: the WSC message, told apart by
// its form (the agent's M1 asks, the controller's M2 answers).
enum class Form : uint8_t { any, agent, controller };

// How a reply finds its request. Some devices are not known to keep the request's MID in
// the reply; for those a reply with no request of its MID takes the oldest one waiting
// from the device it is sent to.
enum class Pairing : uint8_t { by_mid, by_mid_then_time };

struct Rule {
    uint16_t type;
    Form form;
    std::array<uint16_t, 2> replies;   // kNone-padded; all kNone: nothing comes back directly
    Form reply_form;                   // of the replies, for the WSC message
    std::array<uint16_t, 2> deferred;  // kNone-padded
    Pairing pairing;
    bool verdict;  // a missing reply is a fault; false where devices are known to differ
};

namespace rows {

constexpr std::array<uint16_t, 2> none = {kNone, kNone};
constexpr std::array<uint16_t, 2> just(uint16_t a) {
    return {a, kNone};
}
constexpr std::array<uint16_t, 2> both(uint16_t a, uint16_t b) {
    return {a, b};
}

constexpr Rule answered(uint16_t type, uint16_t reply) {
    return {type, Form::any, just(reply), Form::any, none, Pairing::by_mid, true};
}
constexpr Rule acked(uint16_t type, std::array<uint16_t, 2> deferred = none) {
    return {type, Form::any, just(CMDU_1905_ACK), Form::any, deferred, Pairing::by_mid, true};
}
// Sent to everyone, answered by no one.
constexpr Rule unanswered(uint16_t type) {
    return {type, Form::any, none, Form::any, none, Pairing::by_mid, false};
}

}  // namespace rows

inline constexpr auto kRules = [] {
    using namespace rows;
    return std::array{
        unanswered(kTopologyDiscovery),
        unanswered(CMDU_TYPE_TOPOLOGY_NOTIFICATION),
        answered(CMDU_TYPE_TOPOLOGY_QUERY, CMDU_TYPE_TOPOLOGY_RESPONSE),
        answered(kLinkMetricQuery, kLinkMetricResponse),
        Rule{CMDU_TYPE_AP_AUTOCONFIGURATION_SEARCH, Form::any,
             just(CMDU_TYPE_AP_AUTOCONFIGURATION_RESPONSE), Form::any, none,
             Pairing::by_mid_then_time, true},
        Rule{CMDU_TYPE_AP_AUTOCONFIGURATION_WSC, Form::agent,
             just(CMDU_TYPE_AP_AUTOCONFIGURATION_WSC), Form::controller, none,
             Pairing::by_mid_then_time, true},
        // The agent answers a renew with a new M1, which is a request of its own.
        unanswered(kAutoconfigurationRenew),
        unanswered(kPushButtonEvent),
        unanswered(kPushButtonJoin),
        answered(kHigherLayerQuery, kHigherLayerResponse),
        answered(kPowerChangeRequest, kPowerChangeResponse),
        answered(kGenericPhyQuery, kGenericPhyResponse),
        answered(CMDU_AP_CAPABILITY_QUERY, CMDU_AP_CAPABILITY_REPORT),
        acked(CMDU_POLICY_CONFIG_REQ),
        answered(CMDU_CHANNEL_PREFERENCE_QUERY, CMDU_CHANNEL_PREFERENCE_REPORT),
        Rule{CMDU_CHANNEL_SELECTION_REQ, Form::any, just(CMDU_CHANNEL_SELECTION_RESPONSE),
             Form::any, just(CMDU_OPERATING_CHANNEL_REPORT), Pairing::by_mid, true},
        answered(CMDU_CLIENT_CAPABILITY_QUERY, CMDU_CLIENT_CAPABILITY_REPORT),
        answered(CMDU_AP_METRICS_QUERY, CMDU_AP_METRICS_RESPONSE),
        answered(CMDU_ASSOC_STA_LINK_METRICS_QUERY, CMDU_ASSOC_STA_LINK_METRICS_RESPONSE),
        acked(CMDU_UNASSOC_STA_LINK_METRIC_QUERY, just(CMDU_UNASSOC_STA_LINK_METRIC_RESPONSE)),
        acked(CMDU_BEACON_METRICS_QUERY, just(CMDU_BEACON_METRICS_RESPONSE)),
        acked(CMDU_COMBINED_INFRA_METRICS),
        acked(CMDU_CLIENT_STEERING_REQUEST,
              both(CMDU_CLIENT_STEERING_BTM_REPORT, CMDU_STEERING_COMPLETED)),
        acked(CMDU_CLIENT_ASSOC_CONTROL_REQUEST),
        acked(CMDU_HIGHER_LAYER_DATA),
        acked(CMDU_BACKHAUL_STEER_REQUEST, just(CMDU_BACKHAUL_STEER_RESPONSE)),
        acked(CMDU_CHANNEL_SCAN_REQUEST, just(CMDU_CHANNEL_SCAN_REPORT)),
        acked(CMDU_CAC_REQUEST),
        acked(CMDU_CAC_TERMINATION),
        acked(CMDU_CLIENT_DISASSOCIATION_STATS),
        unanswered(CMDU_ASSOCIATION_STATUS_NOTIFICATION),
        acked(CMDU_TUNNELED),
        answered(CMDU_BACKHAUL_STA_CAPABILITY_QUERY, CMDU_BACKHAUL_STA_CAPABILITY_REPORT),
        acked(CMDU_FAILED_CONNECTION),
        // Reports and results that come unasked are acknowledged; when one answers a
        // query it is that query's reply instead.
        acked(CMDU_CHANNEL_PREFERENCE_REPORT),
        acked(CMDU_OPERATING_CHANNEL_REPORT),
        // Periodic metrics are not acknowledged by every controller.
        Rule{CMDU_AP_METRICS_RESPONSE, Form::any, just(CMDU_1905_ACK), Form::any, none,
             Pairing::by_mid, false},
        Rule{CMDU_ASSOC_STA_LINK_METRICS_RESPONSE, Form::any, just(CMDU_1905_ACK), Form::any, none,
             Pairing::by_mid, false},
        acked(CMDU_BEACON_METRICS_RESPONSE),
        acked(CMDU_CLIENT_STEERING_BTM_REPORT),
        acked(CMDU_STEERING_COMPLETED),
        acked(CMDU_BACKHAUL_STEER_RESPONSE),
        acked(CMDU_CHANNEL_SCAN_REPORT),
        acked(CMDU_UNASSOC_STA_LINK_METRIC_RESPONSE),
    };
}();

// Answers whatever request it carries the MID of: the request failed.
inline constexpr uint16_t kAnswersAnything = CMDU_ERROR_RESPONSE;

constexpr bool unique_rules() {
    for (size_t i = 0; i < kRules.size(); ++i) {
        for (size_t j = i + 1; j < kRules.size(); ++j) {
            if (kRules[i].type == kRules[j].type && kRules[i].form == kRules[j].form) return false;
        }
    }
    return true;
}
static_assert(unique_rules());

inline constexpr int kUnlisted = -1;

// The row of a message type in a form, or kUnlisted. An index rather than an address: the
// tables below are worked out at compile time, where addresses compare badly.
constexpr int rule_index(uint16_t type, Form form) {
    for (size_t i = 0; i < kRules.size(); ++i) {
        const Rule &rule = kRules[i];
        if (rule.type == type && (rule.form == Form::any || rule.form == form)) {
            return static_cast<int>(i);
        }
    }
    return kUnlisted;
}

constexpr bool expects_reply(const Rule &rule) {
    return rule.replies[0] != kNone;
}

constexpr bool lists(const std::array<uint16_t, 2> &types, uint16_t type) {
    return types[0] == type || types[1] == type;
}

// Whether `reply` in `form` answers a request of `rule`.
constexpr bool answers(const Rule &rule, uint16_t reply, Form form) {
    if (reply == kAnswersAnything) return true;
    return lists(rule.replies, reply) && (rule.reply_form == Form::any || rule.reply_form == form);
}

// Whether a type is the direct reply of any request.
constexpr bool is_reply(uint16_t type) {
    if (type == kAnswersAnything) return true;
    for (const Rule &rule : kRules) {
        if (lists(rule.replies, type)) return true;
    }
    return false;
}

// Whether a reply of this type may have lost its request's MID.
constexpr bool pairs_by_time(uint16_t type, Form form) {
    for (const Rule &rule : kRules) {
        if (rule.pairing == Pairing::by_mid_then_time && answers(rule, type, form) &&
            lists(rule.replies, type)) {
            return true;
        }
    }
    return false;
}

// A type that is only ever a direct reply, never a request of its own: one that comes
// with no request of its MID waiting is worth a note.
constexpr bool only_a_reply(uint16_t type, Form form) {
    if (type == kAnswersAnything) return true;
    if (rule_index(type, form) != kUnlisted) return false;
    for (const Rule &rule : kRules) {
        if (answers(rule, type, form) && lists(rule.replies, type)) return true;
    }
    return false;
}

// What the analysis asks of every message, answered once per type and form: the types of
// 0x0000 to 0x003F and 0x8000 to 0x803F, where every listed type lies, from a direct
// index; any other type is listed nowhere.
struct Traits {
    int rule = kUnlisted;  // its row in kRules
    bool is_reply = false;
    bool only_a_reply = false;
    bool pairs_by_time = false;
};

inline constexpr size_t kTraitSlots = 128;
inline constexpr size_t kForms = 3;

constexpr bool indexed(uint16_t type) {
    return (type & 0x7FC0) == 0;
}
constexpr size_t trait_slot(uint16_t type) {
    return static_cast<size_t>(((type >> 9) & 0x40) | (type & 0x3F));
}

inline constexpr auto kTraits = [] {
    std::array<std::array<Traits, kForms>, kTraitSlots> table{};
    for (size_t slot = 0; slot < kTraitSlots; ++slot) {
        const auto type = static_cast<uint16_t>((slot & 0x40) != 0 ? 0x8000 | (slot & 0x3F) : slot);
        for (size_t f = 0; f < kForms; ++f) {
            const auto form = static_cast<Form>(f);
            table[slot][f] = {rule_index(type, form), is_reply(type), only_a_reply(type, form),
                              pairs_by_time(type, form)};
        }
    }
    return table;
}();

constexpr bool every_rule_indexed() {
    for (const Rule &rule : kRules) {
        if (!indexed(rule.type)) return false;
    }
    return indexed(kAnswersAnything);
}
static_assert(every_rule_indexed());

constexpr Traits traits_of(uint16_t type, Form form) {
    if (!indexed(type)) return {};
    return kTraits[trait_slot(type)][static_cast<size_t>(form)];
}

// The rule of a message type in a form, or null when the type is not listed.
inline const Rule *rule_of(uint16_t type, Form form) {
    const int index = traits_of(type, form).rule;
    return index == kUnlisted ? nullptr : &kRules[static_cast<size_t>(index)];
}

}  // namespace corvex::replies
