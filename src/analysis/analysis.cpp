/*
 * Feeds each message to the conversations, the mesh map and the steering traces in turn, with one
 * shared news list that all three may append to. The map also reports station placements to the
 * steering traces through a callback set up in the constructor. Time can advance without a
 * message, and once finished, further messages and time are ignored.
 */
#include "analysis/analysis.h"

#include <array>

#include "analysis/tlvs.h"
#include "json/formats.h"

namespace corvex::analysis {

uint8_t *decode_record(std::span<const uint8_t> tlv) {
    // The codec reads within the declared length, which for_each_tlv has checked.
    return map_get_tlv_cstruct(const_cast<uint8_t *>(tlv.data()));
}

uint8_t *decode_extended_record(std::span<const uint8_t> tlv) {
    return json::decode_tlv(tlv.data());
}

void ExtendedRelease::operator()(void *record) const {
    json::free_tlv(static_cast<uint8_t *>(record));
}

namespace {

Conversations::Limits conversation_limits(const Settings &s) {
    Conversations::Limits limits;
    limits.timeout = s.timeout;
    // Nine timeouts, but at least ten seconds: a timeout of 1 s gives 10 s, one of 2 s gives 18 s.
    limits.held = 9 * s.timeout > 10 * kSecond ? 9 * s.timeout : 10 * kSecond;
    limits.logged = s.kept;
    limits.problems = s.kept;
    return limits;
}

MeshMap::Limits map_limits(const Settings &s) {
    MeshMap::Limits limits;
    limits.gone_after = s.gone_after;
    limits.at_once = s.timeout;
    // A relative time has no meaning before the first message, so the map starts unlimited and
    // add() sets the limit.
    limits.until = s.map_at_relative ? INT64_MAX : s.map_at;
    limits.changes = s.kept;
    limits.samples = s.kept;
    return limits;
}

}  // namespace

Analysis::Analysis(const Settings &settings)
    : settings_(settings),
      conversations_(conversation_limits(settings), settings.news ? &news_ : nullptr),
      map_(map_limits(settings), settings.news ? &news_ : nullptr),
      steering_({settings.kept}, settings.news ? &news_ : nullptr) {
    map_.on_placed([this](Mac station, Mac bssid, const Seen &seen, bool event) {
        steering_.placed(station, bssid, seen, event);
    });
}

replies::Form Analysis::form_of(const Message &m) {
    if (m.type != CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) return replies::Form::any;
    // The codec's own detection tells the agent's form from the controller's.
    std::array<uint8_t *, 255> tlvs;
    size_t count = 0;
    for_each_tlv(m.tlvs, [&](uint8_t, std::span<const uint8_t> tlv) {
        // The count must fit the 8-bit nbr_tlv_streams, so TLVs after the 255th are left out.
        if (count < tlvs.size()) tlvs[count++] = const_cast<uint8_t *>(tlv.data());
    });
    cmdu_stream stream{};
    stream.message_type = m.type;
    stream.message_id = m.mid;
    stream.nbr_tlv_streams = static_cast<uint8_t>(count);
    stream.tlv_stream_list = tlvs.data();
    // Neither 0 nor 1, so a mode the codec leaves unset ends as Form::any.
    uint8_t profile = 0xFF;
    uint8_t mode = 0xFF;
    map_get_profile_mode_cmdu_stream(&stream, &profile, &mode);
    if (mode == 0) return replies::Form::agent;
    if (mode == 1) return replies::Form::controller;
    return replies::Form::any;
}

void Analysis::add(const Message &m) {
    if (finished_) return;
    if (messages_ == 0) {
        first_ = m.seen;
        // With map_at at 5 s and a first message at 100 s, the map stops at 105 s.
        if (settings_.map_at_relative) map_.set_until(m.seen.time + settings_.map_at);
    }
    ++messages_;
    // A message with an earlier time than its predecessor does not move last_ back.
    if (m.seen.time >= last_.time) last_ = m.seen;
    conversations_.add(m, form_of(m));
    map_.add(m);
    steering_.add(m);
}

void Analysis::advance(Micros now) {
    if (finished_) return;
    conversations_.advance(now);
    map_.advance(now);
}

void Analysis::finish() {
    if (finished_) return;
    finished_ = true;
    conversations_.finish();
    map_.finish();
}

News Analysis::take_news() {
    News out;
    out.swap(news_);
    return out;
}

}  // namespace corvex::analysis
