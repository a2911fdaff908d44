// Conversations: every message paired with its replies by the two addresses and the MID,
// against the table of which type answers which. A request waits for its reply until its
// timeout; one that timed out is still held a while so that a late reply is recognised,
// then let go, so that memory follows the requests in flight and not the capture's length.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/huge_pages.h"
#include "analysis/message.h"
#include "analysis/news.h"
#include "analysis/waiting_table.h"
#include "cmdu/replies.h"

namespace corvex::analysis {

enum class Outcome : uint8_t {
    none,         // not a request, or not one that expects a reply
    answered,     // within the timeout
    late,         // after the timeout, while it was still held
    unanswered,   // nothing came back
    wrong_reply,  // a reply of a type that does not answer it
    pending,      // the capture ended before its timeout did
};
const char *outcome_name(Outcome outcome);

enum class Role : uint8_t { request, reply, other };
const char *role_name(Role role);

// One message in the order it came, with the link to its reply or its request.
struct LoggedMessage {
    Seen seen;
    Mac source = kNoMac;
    Mac destination = kNoMac;
    uint16_t type = 0;
    uint16_t mid = 0;
    Role role = Role::other;
    Outcome outcome = Outcome::none;
    bool resend = false;    // a copy of a request still waiting; its link is the first copy
    uint64_t link = 0;      // the reply's packet (a request) or the request's (a reply); 0 none
    Micros reply_time = 0;  // with a link
};

enum class ProblemKind : uint8_t {
    unanswered,
    late,
    wrong_reply,
    resent,
    mid_reuse,
    unmatched_reply,
};
const char *problem_name(ProblemKind kind);

struct Problem {
    ProblemKind kind;
    Seen request;  // for an unmatched reply, the reply itself
    Mac requester = kNoMac;
    Mac responder = kNoMac;
    uint16_t type = 0;
    uint16_t mid = 0;
    Seen reply;  // the reply, resend or reusing message; packet 0 when none
    uint16_t reply_type = 0;
    Micros reply_time = 0;
    // Whether it counts as a fault (a request that went unanswered, late or wrongly).
    bool fault() const;
};
std::string problem_text(const Problem &problem, Micros timeout);

// Reply times of one group: the largest exactly, and a sample of at most kKept values (all
// of them up to that many) for the median and the 95th percentile.
class ReplyTimes {
  public:
    static constexpr size_t kKept = 1024;
    void add(Micros time);
    uint64_t count() const { return count_; }
    Micros max() const { return max_; }
    // The nearest-rank percentile (50 for the median) of the sample.
    Micros percentile(unsigned p) const;

  private:
    std::vector<Micros> sample_;
    uint64_t count_ = 0;
    Micros max_ = 0;
    uint64_t random_ = 0x9E3779B97F4A7C15u;
};

struct PairStats {
    Mac requester = kNoMac;
    Mac responder = kNoMac;  // the address the request went to when nobody answered
    uint16_t type = 0;
    bool verdict = true;  // false: the table lists no reply that must come
    uint64_t count = 0;
    uint64_t answered = 0;
    uint64_t late = 0;
    uint64_t unanswered = 0;
    uint64_t wrong_reply = 0;
    uint64_t pending = 0;
    uint64_t resent = 0;
    ReplyTimes reply_times;  // answered and late
};

class Conversations {
  public:
    struct Limits {
        Micros timeout = kSecond;
        Micros held = 10 * kSecond;  // how long past its timeout a request is still held
        size_t logged = 100000;      // messages kept in the log
        size_t problems = 100000;    // problems kept
        size_t open = 65536;         // requests waiting at once
    };
    // The log's room is taken at once: it is mapped as it fills, and never moved.
    explicit Conversations(const Limits &limits, News *news = nullptr)
        : limits_(limits), news_(news) {
        log_.reserve(limits.logged);
    }

    // `form` tells the two WSC messages apart.
    void add(const Message &message, replies::Form form);
    // Lets go of what time `now` has passed.
    void advance(Micros now);
    // The capture ended: requests still within their timeout are pending, those past it
    // unanswered.
    void finish();

    using Log = std::vector<LoggedMessage, HugePageAllocator<LoggedMessage>>;
    const Log &log() const { return log_; }
    uint64_t not_logged() const { return not_logged_; }
    const std::vector<Problem> &problems() const { return problems_; }
    uint64_t problems_not_kept() const { return problems_not_kept_; }
    uint64_t let_go() const { return let_go_; }
    // The groups, sorted by requester, responder and type.
    std::vector<const PairStats *> pairs() const;
    size_t open_now() const { return open_count_; }
    bool faulty() const { return faults_ != 0; }
    Micros timeout() const { return limits_.timeout; }

  private:
    static constexpr uint32_t kNoSlot = ~uint32_t{0};
    struct Open {
        Mac requester = kNoMac;
        Mac responder = kNoMac;  // kNoMac: sent to a group, anyone may answer
        uint16_t type = 0;
        uint16_t mid = 0;
        replies::Form form = replies::Form::any;
        const replies::Rule *rule = nullptr;  // null: a type the table does not list
        Seen first;
        Seen last;
        Micros deadline = 0;
        uint64_t logged = 0;  // its index in the log plus one; 0 when not logged
        uint32_t next = kNoSlot;
        uint32_t generation = 0;
        bool used = false;
        bool timed_out = false;
    };
    struct Due {
        Micros when;
        uint32_t slot;
        uint32_t generation;
    };
    struct PairKey {
        Mac requester;
        Mac responder;
        uint16_t type;
        bool operator==(const PairKey &) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey &k) const;
    };

    static uint64_t key(Mac requester, uint16_t mid) { return requester << 16 | mid; }
    bool answer(const Message &message, const replies::Traits &traits, replies::Form form,
                uint64_t logged);
    // A copy of a request still waiting, which it renews; notes a MID reused meanwhile.
    bool resent(const Message &message, replies::Form form, uint64_t logged);
    void open(const Message &message, replies::Form form, const replies::Rule *rule,
              uint64_t logged);
    uint32_t take_slot();
    void unlink(uint32_t slot);
    void close(uint32_t slot, Outcome outcome, const Message *reply, Micros reply_time);
    void note(const Problem &problem);
    PairStats &stats_of(Mac requester, Mac responder, uint16_t type, bool verdict);
    uint64_t log_message(const Message &message);

    Limits limits_;
    News *news_;
    Micros now_ = INT64_MIN;
    std::vector<Open> slots_;
    std::vector<uint32_t> free_;
    WaitingTable waiting_;  // first slot of each requester and MID
    std::deque<Due> deadlines_;
    std::deque<Due> releases_;
    size_t open_count_ = 0;
    std::unordered_map<PairKey, PairStats, PairHash> pairs_;
    Log log_;
    uint64_t not_logged_ = 0;
    std::vector<Problem> problems_;
    uint64_t problems_not_kept_ = 0;
    uint64_t let_go_ = 0;  // requests let go because too many waited at once
    uint64_t faults_ = 0;
};

}  // namespace corvex::analysis
