// The analysis as one JSON object; its keys are documented in corvex/analysis.h.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include "analysis/analysis.h"

#include "analysis/json_writer.h"
#include "json/value_names.h"
#include "text_writers.h"

namespace corvex::analysis {

// Text that is not valid UTF-8 cannot go into a JSON string unchanged, so it becomes an object
// with its bytes in hex: the bytes FF 41 give {"hex":"ff41"}. A reader of these keys must accept
// both a string and an object.
JsonWriter &JsonWriter::text(std::string_view value) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(value.data());
    if (text::valid_utf8(bytes, value.size())) return string(value);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : std::string_view(value)) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    object().key("hex").word(hex);
    return end();
}

JsonWriter &JsonWriter::string(std::string_view value) {
    separate();
    const auto *bytes = reinterpret_cast<const uint8_t *>(value.data());
    // The bound is for the quoted and escaped form, so it decides before any writing whether the
    // text fits the room that can be had in one piece. Longer texts are built in a string of their
    // own and appended.
    const size_t most = text::json_string_bound(value.size());
    if (most <= HandedText::kRoomMost) {
        // In place, as most texts are short.
        char *const at = out_.room(most);
        char *const end = text::put_json_string(at, bytes, value.size());
        // Only the chars really written are counted, not the whole bound that was asked for.
        out_.wrote(end == nullptr ? 0 : static_cast<size_t>(end - at));
        return *this;
    }
    std::string quoted;
    text::append_json_string(quoted, bytes, value.size());
    out_.append(quoted.data(), quoted.size());
    return *this;
}

namespace {

// TypeTexts::put writes the same two members by hand for the message log, so a change to the keys
// here has to be made there too.
void type_fields(JsonWriter &w, uint16_t type) {
    w.key("type").number(type).key("name").word(type_name(type));
}

// The message log is most of a report, so its lines are put together in place, in two
// pieces around the type's name, rather than value by value.
template <size_t N>
char *put(char *at, const char (&chars)[N]) {
    // N counts the literal's closing NUL, which must not get into the JSON.
    std::memcpy(at, chars, N - 1);
    return at + N - 1;
}

char *put_mac_or_null(char *at, Mac mac) {
    if (mac == kNoMac) return put(at, "null");
    *at = '"';
    put_mac(at + 1, mac);
    // The opening quote is at 0 and the address takes 1 to 17, so the closing quote lands at 18
    // and the whole is 19 chars.
    at[18] = '"';
    return at + 19;
}

char *put_decimal(char *at, uint64_t value) {
    return text::put_number(at, value, 0, false);
}

// Room for a line's head and tail (152 and 128 chars at the longest) and a type's members
// when they are no longer than kTypeMost, as every known type's are.
constexpr size_t kTypeMost = 64;
// This comes to 352 chars. Any member added to a line's head or tail must be counted in here, as
// the put functions check no bounds.
constexpr size_t kLineMost = 160 + 128 + kTypeMost;
static_assert(kLineMost <= HandedText::kRoomMost);

// A piece that many lines share, in a block of fixed size: copied whole, it takes a few
// moves and no call, and the line goes on after its chars. Lines have room for the block.
template <size_t N>
struct Piece {
    // A size above N says that the chars did not fit and that the block holds only their
    // beginning. Whoever fills a piece with text of unknown length must check this before using
    // put() or chars().
    char block[N] = {};
    size_t size = 0;
    void set(std::string_view chars) {
        std::memcpy(block, chars.data(), std::min(chars.size(), N));
        // The full length is kept even when the copy above was cut, which is how TypeTexts::of
        // notices a name that is too long.
        size = chars.size();
    }
    std::string_view chars() const { return {block, size}; }
};

template <size_t N>
char *put(char *at, const Piece<N> &piece) {
    // All N bytes are written whatever the size, and the next put overwrites the surplus. A piece
    // of 17 chars in a block of 32 moves the position by 17 but touches 32 bytes, so the room must
    // reach that far even for the last piece of a line.
    std::memcpy(at, piece.block, N);
    return at + piece.size;
}

// The members of a message's type, from "type" to the name's closing quote, the same for
// every message of the type: worked out once for each of the types most messages have.
class TypeTexts {
  public:
    // Null when the members are longer than a piece: then text() has them.
    const Piece<kTypeMost> *of(uint16_t type) {
        // Types with bits 8 to 14 clear have a slot of their own. All others share one piece that
        // is written anew at each call, so the pointer returned for them holds only until the next
        // call.
        Piece<kTypeMost> &piece = (type & 0x7F00) != 0 ? other_ : pieces_[index(type)];
        // Size 0 marks a slot not filled yet. A filled one cannot be 0, as the keys alone take up
        // chars.
        if (piece.size == 0 || &piece == &other_) {
            text_.clear();
            put(text_, type);
            piece.set(text_);
        }
        if (piece.size <= kTypeMost) return &piece;
        // A slot found too long on an earlier call skips the step above, and text_ may by now hold
        // another type's members, so they are written again.
        text_.clear();
        put(text_, type);
        return nullptr;
    }
    // Holds the right members only after of() returned null, and until of() is called again.
    std::string_view text() const { return text_; }

  private:
    static size_t index(uint16_t type) {
        // Bit 15 moves down to bit 8 and the low byte stays, which fills 0 to 511 without overlap:
        // type 0x0002 goes to 2 and type 0x8001 to 0x101, which is 257. The caller has already
        // turned away types with the bits between set, as they would land on another type's slot.
        return static_cast<size_t>(((type >> 7) & 0x100) | (type & 0xFF));
    }
    static void put(std::string &out, uint16_t type) {
        out += ",\"type\":";
        text::append_decimal(out, type);
        out += ",\"name\":\"";
        // The name goes in unescaped, so type names must not contain quotes, backslashes or
        // control characters.
        out += type_name(type);
        out += '"';
    }
    std::array<Piece<kTypeMost>, 512> pieces_;
    Piece<kTypeMost> other_;
    std::string text_;
};

// The members that say a message's role and a request's outcome, in the words of their
// owners.
class RoleTexts {
  public:
    // The enum values serve as indexes into the arrays, so a new role or outcome needs both an
    // entry in these lists and a larger array. One missing from the lists would leave its piece
    // empty and its member out of the line.
    RoleTexts() {
        for (const Role role : {Role::request, Role::reply, Role::other}) {
            roles_[static_cast<size_t>(role)].set(std::string(",\"role\":\"") + role_name(role) +
                                                  '"');
        }
        for (const Outcome outcome :
             {Outcome::none, Outcome::answered, Outcome::late, Outcome::unanswered,
              Outcome::wrong_reply, Outcome::pending}) {
            outcomes_[static_cast<size_t>(outcome)].set(std::string(",\"outcome\":\"") +
                                                        outcome_name(outcome) + '"');
        }
    }
    const Piece<32> &role(Role role) const { return roles_[static_cast<size_t>(role)]; }
    const Piece<32> &outcome(Outcome outcome) const {
        return outcomes_[static_cast<size_t>(outcome)];
    }

  private:
    std::array<Piece<32>, 3> roles_;
    std::array<Piece<32>, 6> outcomes_;
};

// Declared ahead because put_line ends with it, while the message log also calls it alone for
// types with long names.
size_t put_tail(char *out, const LoggedMessage &m, const RoleTexts &roles);

// A message's line; without `type` only its head, up to its type's members.
size_t put_line(char *const out, const LoggedMessage &m, const Piece<kTypeMost> *type,
                TimeText &times, const RoleTexts &roles) {
    char *at = put(out, "{\"packet\":");
    at = put_decimal(at, m.seen.packet);
    at = put(at, ",\"time\":\"");
    times.put(at, m.seen.time);
    // TimeText::put returns no position, so its fixed 27 chars are stepped over here.
    at = put(at + kTimeSize, "\",\"source\":");
    at = put_mac_or_null(at, m.source);
    at = put(at, ",\"destination\":");
    at = put_mac_or_null(at, m.destination);
    // The caller then has to add the type's members and the tail itself, or the object stays open.
    if (type == nullptr) return static_cast<size_t>(at - out);
    at = put(at, *type);
    // put_tail counts from where it starts, so the head's length is added to give that of the
    // whole line.
    return static_cast<size_t>(at - out) + put_tail(at, m, roles);
}

size_t put_tail(char *const out, const LoggedMessage &m, const RoleTexts &roles) {
    char *at = put(out, ",\"mid\":");
    at = put_decimal(at, m.mid);
    at = put(at, roles.role(m.role));
    // For a resend the link is the packet it repeats, so it goes under "resends" and the line gets
    // no outcome, reply or reply time.
    if (m.resend) {
        at = put(at, ",\"resends\":");
        at = put_decimal(at, m.link);
    } else if (m.role == Role::request) {
        at = put(at, roles.outcome(m.outcome));
    }
    // A link of 0 means there is no other packet to point to. Otherwise the role decides the key:
    // a request names its reply, any other message names what it answers.
    if (m.link != 0 && !m.resend) {
        at = m.role == Role::request ? put(at, ",\"reply\":") : put(at, ",\"answers\":");
        at = put_decimal(at, m.link);
        // A linked request whose outcome is none gets no reply time, while a reply with a link
        // always does.
        if (m.role == Role::reply || m.outcome != Outcome::none) {
            at = put(at, ",\"reply_time\":");
            // put_seconds returns a count of chars, not the new end as the other put functions do.
            at += put_seconds(at, m.reply_time);
        }
    }
    *at++ = '}';
    return static_cast<size_t>(at - out);
}

// Writes three lists: the totals for each requester, responder and type, the problems, and the log
// of messages. The first two go value by value through the writer, the log through the line
// functions above.
void conversations_json(JsonWriter &w, const Conversations &c) {
    w.key("conversations").object();
    w.key("pairs").array();
    for (const PairStats *p : c.pairs()) {
        w.object().key("requester").mac(p->requester).key("responder").mac(p->responder);
        type_fields(w, p->type);
        w.key("verdict").boolean(p->verdict);
        w.key("count").number(p->count).key("answered").number(p->answered);
        w.key("late").number(p->late).key("unanswered").number(p->unanswered);
        w.key("wrong_reply").number(p->wrong_reply).key("pending").number(p->pending);
        w.key("resent").number(p->resent);
        w.key("reply_time");
        // With no reply there is nothing to take a median or maximum of, so the member is null
        // instead of an object of zeros.
        if (p->reply_times.count() == 0) {
            w.null();
        } else {
            w.object().key("median").seconds(p->reply_times.percentile(50));
            w.key("p95").seconds(p->reply_times.percentile(95));
            w.key("max").seconds(p->reply_times.max()).end();
        }
        w.end();
    }
    w.end();
    w.key("problems").array();
    for (const Problem &p : c.problems()) {
        w.object().key("kind").word(problem_name(p.kind)).key("fault").boolean(p.fault());
        w.key("request").seen(p.request);
        w.key("requester").mac(p.requester).key("responder").mac(p.responder);
        type_fields(w, p.type);
        w.key("mid").number(p.mid);
        // Packet 0 stands for no reply, and both reply members are then left out.
        if (p.reply.packet != 0) {
            w.key("reply").seen(p.reply).key("reply_type").number(p.reply_type);
        }
        if (p.kind == ProblemKind::late) w.key("reply_time").seconds(p.reply_time);
        w.key("text").string(problem_text(p, c.timeout()));
        w.end();
    }
    w.end();
    w.key("messages").array();
    TimeText times;
    // Kept for the whole log, like the times and roles beside it: made anew for each message, they
    // would have to work out their texts every time.
    TypeTexts types;
    const RoleTexts roles;
    for (const LoggedMessage &m : c.log()) {
        if (const Piece<kTypeMost> *type = types.of(m.type)) {
            // Room is asked for the longest line, and the function's return value says how much of
            // it was used.
            w.value(kLineMost, [&](char *at) { return put_line(at, m, type, times, roles); });
        } else {
            // The type's members are too long for the line's room, so the object is written in
            // three steps: value() begins the array's entry with the head, and the two more()
            // calls go on inside the same entry. types.text() must be used before the next of().
            w.value(kLineMost, [&](char *at) { return put_line(at, m, nullptr, times, roles); });
            w.more(types.text());
            w.more(kLineMost, [&](char *at) { return put_tail(at, m, roles); });
        }
    }
    w.end();
    w.end();
}

// Takes the list of placed stations from map_json, so that it is not gathered and sorted again for
// each device.
void device_json(JsonWriter &w, const Device &d, const std::vector<const Station *> &stations) {
    w.object().key("al_mac").mac(d.al_mac);
    if (!d.name.empty()) w.key("name").text(d.name);
    if (!d.manufacturer.empty()) w.key("manufacturer").text(d.manufacturer);
    if (!d.model.empty()) w.key("model").text(d.model);
    w.key("role").word(device_role_name(d.role));
    w.key("profile");
    if (d.profile == 0) {
        w.null();
    } else {
        w.number(d.profile);
    }
    w.key("first_seen").seen(d.first_seen).key("last_seen").seen(d.last_seen);
    w.key("gone").boolean(d.gone);
    w.key("interfaces").array();
    for (const Interface &i : d.interfaces) {
        w.object().key("mac").mac(i.mac);
        // Until device information described the interface, its media type is only the default 0,
        // so the entry has nothing but the address.
        if (i.described) {
            w.key("media_type")
                .number(i.media_type)
                .key("media")
                .word(json::media_name(i.media_type));
            w.key("band").word(json::media_band(i.media_type));
            if (i.bssid != kNoMac) {
                w.key("bssid").mac(i.bssid);
                w.key("wifi_role")
                    .word(i.wifi_role == 0   ? "ap"
                          : i.wifi_role == 4 ? "station"
                                             : "other");
            }
        }
        w.end();
    }
    w.end();
    w.key("radios").array();
    for (const Radio &r : d.radios) {
        w.object().key("radio").mac(r.id).key("bands").array();
        // Each bit gives its own entry in the array, so bands of 5, bits 1 and 4, gives two. The
        // loop ends once the bit passes 8, so a fifth band would need a higher limit here.
        for (uint8_t bit = 1; bit != 0 && bit <= 8; bit = static_cast<uint8_t>(bit << 1)) {
            if ((r.bands & bit) != 0) w.word(band_names(bit));
        }
        w.end();
        w.key("max_bss").number(r.max_bss);
        w.key("channel");
        // When no channel is known, "channel" is null and the "op_class" key is absent.
        if (r.on_channel) {
            w.number(r.channel).key("op_class").number(r.op_class);
        } else {
            w.null();
        }
        w.key("backhaul_station").mac(r.backhaul_station);
        w.end();
    }
    w.end();
    w.key("bsss").array();
    for (const Bss &b : d.bsss) {
        w.object().key("bssid").mac(b.bssid).key("ssid").text(b.ssid).key("radio").mac(b.radio);
        // The band comes from the radio the BSS is on, and the set stays empty when the device
        // lists no radio with that id.
        uint8_t bands = 0;
        for (const Radio &r : d.radios) {
            if (r.id == b.radio) bands = r.bands;
        }
        w.key("band").word(band_names(bands));
        w.key("stations").array();
        for (const Station *s : stations) {
            // Matched by BSSID alone, without a look at the station's device: if two devices list
            // the same BSS, its stations appear under both.
            if (s->bssid == b.bssid) w.mac(s->mac);
        }
        w.end().end();
    }
    w.end();
    w.key("neighbours").array();
    for (const Neighbour &n : d.neighbours) {
        w.object().key("interface").mac(n.interface).key("al_mac").mac(n.al_mac);
        w.key("bridged").boolean(n.bridged).end();
    }
    w.end();
    w.key("non_1905_neighbours").array();
    // others() reads the kept lists anew at each call, so it is called once, here; the loop keeps
    // its result alive until the end.
    for (const auto &[interface, neighbour] : d.others()) {
        w.object().key("interface").mac(interface).key("mac").mac(neighbour).end();
    }
    w.end();
    w.end();
}

// The from and to fields hold different things for each kind, not always addresses, so each case
// must read them in the way the change was recorded.
void change_json(JsonWriter &w, const Change &c) {
    w.object().key("kind").word(change_name(c.kind)).key("packet").number(c.seen.packet);
    w.key("time").time(c.seen.time).key("device").mac(c.device);
    switch (c.kind) {
        case ChangeKind::role:
            // Here to is a DeviceRole value held in a Mac.
            w.key("role").word(device_role_name(static_cast<DeviceRole>(c.to)));
            break;
        case ChangeKind::station_associated:
        case ChangeKind::station_disassociated:
        case ChangeKind::station_moved:
            w.key("station").mac(c.subject).key("from").mac(c.from).key("to").mac(c.to);
            break;
        case ChangeKind::channel_changed:
            w.key("radio").mac(c.subject).key("from");
            // Tested before unpacking, since kNoMac has all bits set and would come out as channel
            // 255.
            if (c.from == kNoMac) {
                w.null();
            } else {
                // The operating class is above the low byte and the channel in it: class 115 with
                // channel 36 is held as 29476, and 29476 >> 8 gives 115 again, 29476 & 0xFF gives
                // 36.
                w.object().key("op_class").number(c.from >> 8).key("channel").number(c.from & 0xFF);
                w.end();
            }
            w.key("to").object().key("op_class").number(c.to >> 8);
            w.key("channel").number(c.to & 0xFF).end();
            break;
        case ChangeKind::link_up:
        case ChangeKind::link_down:
            // For a link, from holds the device's own interface, not an earlier state.
            w.key("neighbour").mac(c.subject).key("interface").mac(c.from);
            break;
        case ChangeKind::bss_up:
        case ChangeKind::bss_down:
            w.key("bssid").mac(c.subject);
            break;
        // A device seen, gone or back is told in full by the members already written.
        default:
            break;
    }
    w.key("text").string(change_text(c));
    w.end();
}

void map_json(JsonWriter &w, const MeshMap &map) {
    w.key("map").object();
    w.key("at");
    // INT64_MAX is the limit's default and means the map was not cut at a time.
    if (map.until() == INT64_MAX) {
        w.null();
    } else {
        w.time(map.until());
    }
    // Gathered once and used twice, for the stations under each device's BSSs and for the full
    // list further down. The pointers lead into the map, which must not change while this runs.
    const std::vector<const Station *> stations = map.stations();
    w.key("devices").array();
    for (const Device *d : map.devices()) device_json(w, *d, stations);
    w.end();
    w.key("links").array();
    // Each device's own view is listed, so a link that both ends report appears twice, once from
    // each side, and a link in one direction only shows that the other end did not report it.
    for (const Device *d : map.devices()) {
        for (const Neighbour &n : d->neighbours) {
            w.object().key("from").mac(d->al_mac).key("interface").mac(n.interface);
            w.key("to").mac(n.al_mac).key("bridged").boolean(n.bridged).end();
        }
    }
    w.end();
    w.key("backhaul").array();
    for (const BackhaulLink &l : map.backhaul()) {
        w.object().key("agent").mac(l.agent).key("station").mac(l.station);
        w.key("bssid").mac(l.bssid).key("upstream").mac(l.upstream).end();
    }
    w.end();
    w.key("stations").array();
    for (const Station *s : stations) {
        w.object().key("mac").mac(s->mac).key("bssid").mac(s->bssid).key("device").mac(s->device);
        w.key("since").seen(s->since).key("claimed").seen(s->claimed).end();
    }
    w.end();
    w.key("changes").array();
    for (const Change &c : map.changes()) change_json(w, c);
    w.end();
    w.key("contradictions").array();
    for (const Contradiction &c : map.contradictions()) {
        w.object().key("kind").word(contradiction_name(c.kind)).key("packet").number(c.seen.packet);
        w.key("time").time(c.seen.time).key("earlier").seen(c.earlier);
        w.key("subject").mac(c.subject).key("first").mac(c.first).key("second").mac(c.second);
        w.key("text").string(contradiction_text(c)).end();
    }
    w.end();
    // The samples are written as they were reported, without converting units, each with its
    // packet and time so that it can be plotted or traced back.
    w.key("metrics").object();
    w.key("bss").array();
    for (const BssSample &s : map.bss_samples()) {
        w.object().key("packet").number(s.seen.packet).key("time").time(s.seen.time);
        w.key("bssid").mac(s.bssid).key("channel_utilization").number(s.utilisation);
        w.key("stations").number(s.stations).end();
    }
    w.end();
    w.key("stations").array();
    for (const StationSample &s : map.station_samples()) {
        w.object().key("packet").number(s.seen.packet).key("time").time(s.seen.time);
        w.key("station").mac(s.station).key("bssid").mac(s.bssid).key("rcpi").number(s.rcpi);
        w.key("downlink_rate").number(s.downlink_rate).key("uplink_rate").number(s.uplink_rate);
        w.end();
    }
    w.end();
    w.key("radios").array();
    for (const RadioSample &s : map.radio_samples()) {
        w.object().key("packet").number(s.seen.packet).key("time").time(s.seen.time);
        w.key("radio").mac(s.radio).key("noise").number(s.noise);
        w.key("transmit").number(s.transmit).key("receive_self").number(s.receive_self);
        w.key("receive_other").number(s.receive_other).end();
    }
    // These close the radios array, the metrics and the map, in that order.
    w.end();
    w.end();
    w.end();
}

void steering_json(JsonWriter &w, const SteeringTraces &steering) {
    std::string text;  // each event's, in the room of the one before
    w.key("steering").object().key("stations").array();
    for (const StationTrace *traced : steering.traces()) {
        const StationTrace &trace = *traced;
        const Mac station = trace.station;
        w.object().key("station").mac(station);
        // The outcome of the last request decides the station's.
        const SteerEvent *last_request = nullptr;
        // The outcome comes before the events in the output, so the events are gone through once
        // beforehand. Other kinds of event after the last request do not alter it.
        for (const SteerEvent &e : trace.events) {
            if (e.kind == SteerKind::steering_request) last_request = &e;
        }
        w.key("outcome");
        if (last_request == nullptr) {
            // A station with events but no steering request has no outcome to give.
            w.null();
        } else {
            w.word(steer_outcome_name(last_request->outcome));
        }
        w.key("events").array();
        const SteerEvent *previous = nullptr;
        for (const SteerEvent &e : trace.events) {
            w.object().key("kind").word(steer_kind_name(e.kind));
            w.key("packet").number(e.seen.packet).key("time").time(e.seen.time);
            w.key("after");
            if (previous == nullptr) {
                w.null();
            } else {
                // Time since the event before it in this station's trace, whatever its kind:
                // events at 3000000 and 3250000 microseconds give a quarter of a second.
                w.seconds(e.seen.time - previous->seen.time);
            }
            // An association has no message ends or MID written; its "by" member below says what
            // kind of report showed it.
            if (e.kind != SteerKind::associated) {
                w.key("from").mac(e.from).key("to").mac(e.to).key("mid").number(e.mid);
            }
            w.key("bssid").mac(e.bssid);
            switch (e.kind) {
                case SteerKind::steering_request:
                    w.key("targets").array();
                    for (const Mac t : e.targets) w.mac(t);
                    w.end();
                    w.key("mandate").boolean(e.mandate);
                    w.key("outcome").word(steer_outcome_name(e.outcome));
                    // moved_after is written just for the two outcomes in which the station did
                    // move, as for the others there is no move to time.
                    if (e.outcome == SteerOutcome::moved ||
                        e.outcome == SteerOutcome::moved_elsewhere) {
                        w.key("moved_after").seconds(e.moved_after);
                    }
                    break;
                case SteerKind::association_control:
                    // The status field serves two kinds of event: here it is the control value, in
                    // a BTM report the status code.
                    w.key("control").number(e.status).key("validity").number(e.validity);
                    break;
                case SteerKind::btm_report:
                    w.key("status").number(e.status).key("target");
                    // A report names one target at most in the output, the first of the list,
                    // while a request gives its whole list.
                    if (e.targets.empty()) {
                        w.null();
                    } else {
                        w.mac(e.targets[0]);
                    }
                    break;
                case SteerKind::associated:
                    w.key("by").word(e.by_event ? "association_event" : "associated_clients");
                    break;
                case SteerKind::steering_completed:
                    break;
            }
            // The text is appended to, so without this each event would repeat those before it.
            text.clear();
            append_steer_event_text(text, e);
            w.key("text").string(text);
            w.end();
            // Points into the trace's own list, which stays unchanged during the loop.
            previous = &e;
        }
        w.end().end();
    }
    w.end().end();
}

}  // namespace

// The capture's totals are always written, and the bits of parts choose which of the three large
// sections follow. A section not asked for has no key at all, which differs from one that is
// empty.
void write_json(HandedText &out, const Analysis &a, unsigned parts) {
    // Most of a report is its logs, a line of some 250 bytes an entry.
    out.reserve(4096 + 256 * (a.conversations().log().size() + a.map().changes().size() +
                              a.map().station_samples().size()));
    JsonWriter w(out);
    w.object().key("capture").object();
    w.key("messages").number(a.messages());
    w.key("first");
    // Without messages there is no first or last packet to show, so both are null.
    if (a.messages() == 0) {
        w.null().key("last").null();
    } else {
        w.seen(a.first()).key("last").seen(a.last());
    }
    w.key("timeout").seconds(a.settings().timeout);
    w.key("problems").boolean(a.problems());
    // Counts of what was left out of the lists, so that a reader can tell a complete list from a
    // cut one. They are written even for sections not asked for.
    w.key("not_kept").object();
    w.key("messages").number(a.conversations().not_logged());
    w.key("problems").number(a.conversations().problems_not_kept());
    w.key("requests").number(a.conversations().let_go());
    w.key("map").number(a.map().not_kept());
    w.key("steering").number(a.steering().not_kept());
    w.end().end();
    if ((parts & kConversations) != 0) conversations_json(w, a.conversations());
    if ((parts & kMap) != 0) map_json(w, a.map());
    if ((parts & kSteering) != 0) steering_json(w, a.steering());
    w.end();
    // The object is closed by now, so the line end falls outside the JSON.
    out.append('\n');
}

}  // namespace corvex::analysis
