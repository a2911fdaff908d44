// The analysis of a capture: its messages in order, read once, into the conversations, the
// mesh map and the steering traces, and the reports of each.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/conversations.h"
#include "analysis/mesh_map.h"
#include "analysis/message.h"
#include "analysis/news.h"
#include "analysis/steering.h"

namespace corvex::analysis {

struct Settings {
    Micros timeout = kSecond;
    Micros gone_after = 180 * kSecond;
    Micros map_at = INT64_MAX;     // the map as it stood then
    bool map_at_relative = false;  // map_at counts from the first message
    size_t kept = 100000;          // messages, problems, changes, samples and steering events kept
    bool news = false;             // keep news for a live reader
};

class Analysis {
  public:
    explicit Analysis(const Settings &settings);
    Analysis(const Analysis &) = delete;
    Analysis &operator=(const Analysis &) = delete;

    void add(const Message &message);
    // Time has come to `now` with no message: lets timeouts pass.
    void advance(Micros now);
    // The capture ended. Nothing is added afterwards.
    void finish();
    bool finished() const { return finished_; }

    // Requests unanswered, late or wrongly answered, or a contradiction in the map.
    bool problems() const { return conversations_.faulty() || map_.contradicted(); }

    const Settings &settings() const { return settings_; }
    const Conversations &conversations() const { return conversations_; }
    const MeshMap &map() const { return map_; }
    const SteeringTraces &steering() const { return steering_; }
    uint64_t messages() const { return messages_; }
    Seen first() const { return first_; }
    Seen last() const { return last_; }
    // What has happened since the last call, oldest first.
    News take_news();

  private:
    static replies::Form form_of(const Message &message);

    Settings settings_;
    News news_;
    Conversations conversations_;
    MeshMap map_;
    SteeringTraces steering_;
    uint64_t messages_ = 0;
    Seen first_;
    Seen last_;
    bool finished_ = false;
};

// The parts of a report.
enum Part : unsigned { kConversations = 1, kMap = 2, kSteering = 4, kAllParts = 7 };

class HandedText;
// The JSON report, a line break after it.
void write_json(HandedText &out, const Analysis &analysis, unsigned parts);
void write_text(HandedText &out, const Analysis &analysis, unsigned parts);
void write_dot(std::string &out, const Analysis &analysis);

}  // namespace corvex::analysis
