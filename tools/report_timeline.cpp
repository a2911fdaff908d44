/*
 * Rewrites the analysis report's list of messages as parallel columns and returns the rest of the
 * report as JSON. Each message adds exactly one entry to every per-message column, which keeps
 * entry i of each about the same message. Repeated values are stored once, in `lanes`, `roles` and
 * `outcomes`, and referred to by index. A missing field is tolerated, while a report whose
 * structure does not fit gives an empty result.
 */
#include "report_timeline.h"

#include <map>
#include <nlohmann/json.hpp>
#include <tuple>
#include <vector>

#include "formatting.h"

namespace corvex::tool {
namespace {

using Json = nlohmann::ordered_json;

// The index of `word` in `words`, added at the end when new.
size_t index_of(Json &words, const Json &word) {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == word) return i;
    }
    words.push_back(word);
    return words.size() - 1;
}

// A time that is missing or cannot be parsed counts as 0.
int64_t micros_of(const Json &time) {
    int64_t seconds = 0;
    uint32_t micros = 0;
    if (!time.is_string() || !parse_iso_time(time.get<std::string>(), seconds, micros)) return 0;
    return seconds * 1000000 + micros;
}

// A negative or fractional number gives 0 as well, not only a missing key.
uint64_t packet_or_zero(const Json &m, const char *key) {
    const auto it = m.find(key);
    return it != m.end() && it->is_number_unsigned() ? it->get<uint64_t>() : 0;
}

}  // namespace

std::optional<std::string> split_timeline(std::string_view analysis, std::string &timeline) try {
    // The last argument turns off parse exceptions: bad text gives a discarded value. Accesses
    // further down can still throw, which the handler around the whole function catches.
    Json report = Json::parse(analysis.begin(), analysis.end(), nullptr, false);
    if (report.is_discarded() || !report.contains("conversations") ||
        !report["conversations"].contains("messages")) {
        return std::nullopt;
    }
    Json list = std::move(report["conversations"]["messages"]);
    report["conversations"].erase("messages");

    // `outcomes` starts with null, so a message without an outcome finds it at index 0.
    Json columns = {{"lanes", Json::array()},     {"lane", Json::array()},
                    {"packet", Json::array()},    {"at", Json::array()},
                    {"mid", Json::array()},       {"roles", Json::array()},
                    {"role", Json::array()},      {"outcomes", Json::array({nullptr})},
                    {"outcome", Json::array()},   {"reply", Json::array()},
                    {"answers", Json::array()},   {"resends", Json::array()},
                    {"reply_time", Json::array()}};
    std::map<std::tuple<std::string, std::string, uint64_t, std::string>, size_t> lanes;
    // With a first time of 12.5 s, a message at 14 s gets 1500000; one stamped earlier than the
    // first gets a negative number.
    const int64_t first = list.empty() ? 0 : micros_of(list.front().value("time", Json()));
    for (const Json &m : list) {
        const auto text = [&](const char *key) {
            const auto it = m.find(key);
            return it != m.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        const auto key = std::make_tuple(text("source"), text("destination"),
                                         packet_or_zero(m, "type"), text("name"));
        // The map's size before insertion is the new lane's position in the `lanes` column, so
        // both must grow together.
        auto [lane, fresh] = lanes.try_emplace(key, lanes.size());
        if (fresh) {
            columns["lanes"].push_back({m.value("source", Json()), m.value("destination", Json()),
                                        m.value("type", Json()), std::get<3>(key)});
        }
        columns["lane"].push_back(lane->second);
        columns["packet"].push_back(packet_or_zero(m, "packet"));
        columns["at"].push_back(micros_of(m.value("time", Json())) - first);
        columns["mid"].push_back(m.value("mid", Json()));
        columns["role"].push_back(index_of(columns["roles"], m.value("role", Json())));
        columns["outcome"].push_back(index_of(columns["outcomes"], m.value("outcome", Json())));
        for (const char *link : {"reply", "answers", "resends"}) {
            columns[link].push_back(packet_or_zero(m, link));
        }
        columns["reply_time"].push_back(m.value("reply_time", Json()));
    }
    timeline = columns.dump(-1, ' ', false, Json::error_handler_t::replace);
    return report.dump(-1, ' ', false, Json::error_handler_t::replace);
} catch (const Json::exception &) {
    return std::nullopt;
}

}  // namespace corvex::tool
