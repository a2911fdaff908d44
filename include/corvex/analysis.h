/* The analysis of a capture, in libcorvex-json: its messages read in order into what they
 * say together. Conversations pair every request with its reply by the two addresses and
 * the MID (unanswered, late, wrongly answered, resent, MIDs reused, reply times); the mesh
 * map holds the devices, their interfaces, radios and BSSs, the links between them, the
 * stations and the backhaul, with every change and contradiction and the packet that
 * showed it; steering traces follow each steered station to where it went.
 *
 * Feed the messages one at a time with corvex_analysis_add, in the order they came, then
 * call corvex_analysis_finish and ask for a report. Memory follows what is in flight, not
 * the length of the capture: a request is let go some time after its timeout, and the
 * logs kept for the report (messages, problems, changes, samples, steering events) stop at
 * a limit, counting what they did not keep. Every text returned is the caller's, released
 * with corvex_json_free. An analysis is used by one thread at a time.
 *
 * The JSON report is one object:
 *
 *   "capture": {"messages", "first" and "last" ({"packet", "time"} or null), "timeout"
 *     (seconds), "problems" (true when a request went unanswered, late or wrongly answered,
 *     or the map met a contradiction: the tool exits with 1), "not_kept": {"messages",
 *     "problems", "requests" (let go because too many waited at once), "map", "steering"}}
 *   "conversations": {
 *     "pairs": [{"requester", "responder", "type", "name", "verdict" (false when the table
 *       of replies gives none that must come, or does not list the type), "count",
 *       "answered", "late", "unanswered", "wrong_reply", "pending" (the capture ended
 *       within the timeout), "resent", "reply_time": {"median", "p95", "max"} in seconds
 *       (of answered and late replies; nearest rank over a sample of at most 1024) or null}]
 *     "problems": [{"kind" (unanswered, late, wrong_reply, resent, mid_reuse,
 *       unmatched_reply), "fault", "request" ({"packet", "time"}), "requester",
 *       "responder", "type", "name", "mid", "reply" and "reply_type" (the reply, resend or
 *       reusing message, when there is one), "reply_time" (late), "text"}]
 *     "messages": [{"packet", "time", "source", "destination", "type", "name", "mid",
 *       "role" (request, reply, other), "outcome" (requests: answered, late, unanswered,
 *       wrong_reply, pending), "reply" (a request's reply packet) or "answers" (a reply's
 *       request packet), "reply_time"; a request sent again has "resends" (its first
 *       copy's packet) instead}]}
 *   "map": {
 *     "at": the time of --at, or null for the end of the capture,
 *     "devices": [{"al_mac", then "name", "manufacturer" and "model" as the device's
 *       identification says them (each absent when unknown; a string, or {"hex"} when not
 *       UTF-8), "role" (controller, agent, unknown), "profile" (or null),
 *       "first_seen", "last_seen" ({"packet", "time"}), "gone",
 *       "interfaces": [{"mac", and when described "media_type", "media", "band", and for
 *         802.11 "bssid", "wifi_role" (ap, station, other)}],
 *       "radios": [{"radio", "bands" (["2.4 GHz", ...]), "max_bss", "channel" (or null),
 *         "op_class" (with a channel), "backhaul_station" (or null)}],
 *       "bsss": [{"bssid", "ssid" (a string, or {"hex"} when not UTF-8), "radio", "band",
 *         "stations": [MAC, ...]}],
 *       "neighbours": [{"interface", "al_mac", "bridged"}],
 *       "non_1905_neighbours": [{"interface", "mac"}]}]
 *     "links": [{"from", "interface", "to", "bridged"}]  (as "from" reports them)
 *     "backhaul": [{"agent", "station", "bssid", "upstream" (or null)}]
 *     "stations": [{"mac", "bssid", "device", "since", "claimed" ({"packet", "time"})}]
 *     "changes": [{"kind" (device_seen, device_gone, device_back, role,
 *       station_associated, station_disassociated, station_moved, channel_changed, link_up,
 *       link_down, bss_up, bss_down), "packet", "time", "device", then by kind "role";
 *       "station", "from", "to" (BSSIDs or null); "radio", "from", "to" ({"op_class",
 *       "channel"}, "from" null at first); "neighbour", "interface"; "bssid"; and "text"}]
 *     "contradictions": [{"kind" (two_controllers, station_on_two_bsss,
 *       bss_on_two_devices), "packet", "time", "earlier" ({"packet", "time"}), "subject",
 *       "first" (what the earlier report said), "second", "text"}]
 *     "metrics": {"bss": [{"packet", "time", "bssid", "channel_utilization" (of 255),
 *       "stations"}], "stations": [{"packet", "time", "station", "bssid", "rcpi",
 *       "downlink_rate", "uplink_rate"}], "radios": [{"packet", "time", "radio", "noise",
 *       "transmit", "receive_self", "receive_other" (of 255)}]}}
 *   "steering": {"stations": [{"station", "outcome" (of its last request: moved,
 *     moved_elsewhere, stayed, waiting; null without one), "events": [{"kind"
 *     (steering_request, association_control, btm_report, steering_completed,
 *     associated), "packet", "time", "after" (seconds since the event before, or null),
 *     "from", "to", "mid" (not for associated), "bssid" (the source BSS, or where it is
 *     now), then by kind "targets", "mandate", "outcome", "moved_after"; "control",
 *     "validity"; "status", "target"; "by" (association_event, associated_clients); and
 *     "text"}]}]}
 *
 * MACs are "aa:bb:cc:dd:ee:ff" (null when unknown), times "2024-05-01T10:00:03.003000Z"
 * (UTC), durations seconds as numbers. Arrays keep the order things happened in; devices,
 * pairs and stations are sorted by address. */
#ifndef CORVEX_ANALYSIS_H
#define CORVEX_ANALYSIS_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct corvex_analysis corvex_analysis;

typedef struct corvex_analysis_options {
    uint64_t timeout_us;    /* how long a reply may take; 0 for one second */
    uint64_t gone_after_us; /* silence after which a device is gone; 0 for 180 seconds */
    int64_t map_at_us;      /* the map as it stood then, microseconds since the epoch */
    bool map_at_set;        /* false: the map at the end of the capture */
    bool map_at_relative;   /* map_at_us counts from the first message */
    size_t kept;            /* entries each log keeps for the report; 0 for 100000 */
    bool news;              /* keep news lines for corvex_analysis_news (live captures) */
} corvex_analysis_options;

/* A new analysis; options may be null for the defaults. Null when out of memory. */
corvex_analysis *corvex_analysis_new(const corvex_analysis_options *options);
void corvex_analysis_free(corvex_analysis *analysis);

typedef struct corvex_analysis_message {
    uint64_t packet; /* the capture's number of its first packet, the evidence shown */
    int64_t seconds; /* when it came */
    uint32_t microseconds;
    const uint8_t *source; /* the frame's 6-byte addresses; null when not kept */
    const uint8_t *destination;
    uint16_t type;
    uint16_t mid;
    const uint8_t *tlvs; /* the TLVs after the 8-byte header, End of message or not */
    size_t tlvs_size;
} corvex_analysis_message;

/* Takes the next message. False, with nothing taken, for a null argument or after finish. */
bool corvex_analysis_add(corvex_analysis *analysis, const corvex_analysis_message *message);

/* Lets the time come to `seconds`, `microseconds` with no message, so that timeouts pass
 * in a live capture that is quiet. */
void corvex_analysis_advance(corvex_analysis *analysis, int64_t seconds, uint32_t microseconds);

/* The capture ended: requests past their timeout are unanswered, those within it pending. */
void corvex_analysis_finish(corvex_analysis *analysis);

/* True when a request went unanswered, late or wrongly answered, or a contradiction was
 * seen. */
bool corvex_analysis_problems(const corvex_analysis *analysis);

/* What has happened since the last call (with the news option): one line each, "packet N
 * TIME: text", oldest first; an empty text when nothing did. */
char *corvex_analysis_news(corvex_analysis *analysis);

/* The parts of a report. */
enum corvex_analysis_part {
    CORVEX_ANALYSIS_CONVERSATIONS = 1,
    CORVEX_ANALYSIS_MAP = 2,
    CORVEX_ANALYSIS_STEERING = 4,
    CORVEX_ANALYSIS_ALL = 7
};

/* The report of the chosen parts as the JSON object above (one line, a line break after),
 * or as a text for a person. Null only when out of memory. */
char *corvex_analysis_json(const corvex_analysis *analysis, unsigned parts);
char *corvex_analysis_text(const corvex_analysis *analysis, unsigned parts);

/* The mesh map as a Graphviz graph. */
char *corvex_analysis_dot(const corvex_analysis *analysis);

#ifdef __cplusplus
}
#endif

#endif /* CORVEX_ANALYSIS_H */
