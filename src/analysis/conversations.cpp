/*
 * Pairs each request with the message that answers it, and keeps a log, problems and per-group
 * figures as it goes. A message enters through add, which first moves time on, then tries the
 * message as a reply, as a copy of a waiting request and last as a new request. Waiting requests
 * live in reusable slots, chained by requester and MID, while two time queues refer to them by
 * slot and generation. A request given an outcome passes through close, which updates the figures,
 * log and problems before unlink frees the slot. Messages go in capture order, and finish comes
 * after the last one.
 */
#include "analysis/conversations.h"

#include <algorithm>

namespace corvex::analysis {

using replies::Form;
using replies::Rule;

const char *outcome_name(Outcome outcome) {
    switch (outcome) {
        case Outcome::none:
            return "none";
        case Outcome::answered:
            return "answered";
        case Outcome::late:
            return "late";
        case Outcome::unanswered:
            return "unanswered";
        case Outcome::wrong_reply:
            return "wrong_reply";
        case Outcome::pending:
            return "pending";
    }
    return "none";
}

const char *role_name(Role role) {
    switch (role) {
        case Role::request:
            return "request";
        case Role::reply:
            return "reply";
        case Role::other:
            return "other";
    }
    return "other";
}

const char *problem_name(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::unanswered:
            return "unanswered";
        case ProblemKind::late:
            return "late";
        case ProblemKind::wrong_reply:
            return "wrong_reply";
        case ProblemKind::resent:
            return "resent";
        case ProblemKind::mid_reuse:
            return "mid_reuse";
        case ProblemKind::unmatched_reply:
            return "unmatched_reply";
    }
    return "unanswered";
}

// The other kinds, resent, mid_reuse and unmatched_reply, are noted as problems too, but leave
// faulty() as it was.
bool Problem::fault() const {
    return kind == ProblemKind::unanswered || kind == ProblemKind::late ||
           kind == ProblemKind::wrong_reply;
}

namespace {

void append_type(std::string &out, uint16_t type) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "0x";
    // The shift binds tighter than the mask, so each turn takes one group of four bits, highest
    // first: type 0x8001 gives 8, 0, 0, 1. Leading zeros stay, so a type has four digits.
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[type >> shift & 0xF];
    const char *name = type_name(type);
    if (*name != '\0') {
        out += ' ';
        out += name;
    }
}

void append_packet(std::string &out, uint64_t packet) {
    out += "packet ";
    out += std::to_string(packet);
}

}  // namespace

std::string problem_text(const Problem &p, Micros timeout) {
    std::string out;
    // Here p.request holds the reply itself, so the sender is the responder and the two addresses
    // swap places compared with the other kinds. The early return is why the switch below has
    // nothing to add for this kind.
    if (p.kind == ProblemKind::unmatched_reply) {
        append_type(out, p.type);
        out += " mid " + std::to_string(p.mid) + " from ";
        append_mac(out, p.responder);
        out += " to ";
        append_mac(out, p.requester);
        out += " (";
        append_packet(out, p.request.packet);
        out += ") answers no request waiting";
        return out;
    }
    append_type(out, p.type);
    out += " mid " + std::to_string(p.mid) + " from ";
    append_mac(out, p.requester);
    out += " to ";
    append_mac(out, p.responder);
    out += " (";
    append_packet(out, p.request.packet);
    out += "): ";
    switch (p.kind) {
        case ProblemKind::unanswered:
            out += "no reply within ";
            append_seconds(out, timeout);
            out += " s";
            break;
        case ProblemKind::late:
            out += "answered after ";
            append_seconds(out, p.reply_time);
            out += " s by ";
            append_packet(out, p.reply.packet);
            out += ", past the timeout of ";
            append_seconds(out, timeout);
            out += " s";
            break;
        case ProblemKind::wrong_reply:
            out += "answered by ";
            append_type(out, p.reply_type);
            out += " (";
            append_packet(out, p.reply.packet);
            out += "), which does not answer it";
            break;
        case ProblemKind::resent:
            out += "sent again (";
            append_packet(out, p.reply.packet);
            out += ")";
            break;
        case ProblemKind::mid_reuse:
            out += "still waiting when ";
            append_type(out, p.reply_type);
            out += " (";
            append_packet(out, p.reply.packet);
            out += ") came from the same sender with the same MID";
            break;
        case ProblemKind::unmatched_reply:
            break;
    }
    return out;
}

void ReplyTimes::add(Micros time) {
    // Counted before the sampling below, because the draw must include the time being added.
    ++count_;
    max_ = std::max(max_, time);
    if (sample_.size() < kKept) {
        sample_.push_back(time);
        return;
    }
    // A sample where every time so far had the same chance to stay; the generator's seed is
    // fixed, so that a capture always gives the same figures.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    // With count_ at 2048 the slot falls between 0 and 2047, so the new time enters the sample of
    // 1024 about half the time, in place of a random older one. The generator would stay at zero
    // for good if it ever got there; a seed other than zero prevents that, as no shift step turns
    // another value into zero.
    const uint64_t slot = random_ % count_;
    if (slot < kKept) sample_[slot] = time;
}

Micros ReplyTimes::percentile(unsigned p) const {
    if (sample_.empty()) return 0;
    // nth_element reorders what it is given, so it works on a copy and the sample stays as it was.
    std::vector<Micros> sorted = sample_;
    // Three times at p 50 give (150 + 99) / 100 = 2, the middle one; 1024 times at p 95 give rank
    // 973, index 972.
    const size_t rank = (sorted.size() * p + 99) / 100;  // ceiling, at least 1
    // A p of 0 gives rank 0, and subtracting one from that would wrap around to a huge index.
    const size_t at = std::max<size_t>(rank, 1) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(at), sorted.end());
    return sorted[at];
}

size_t Conversations::PairHash::operator()(const PairKey &k) const {
    uint64_t h = k.requester * 0x9E3779B97F4A7C15u;
    // The responder has its own offset and multiplier, so that a pair of addresses and its reverse
    // do not simply cancel to the same hash. A collision costs only time, since PairKey compares
    // all three fields.
    h ^= (k.responder + 0x632BE59BD9B4E019u) * 0xC2B2AE3D27D4EB4Fu;
    h ^= k.type;
    return static_cast<size_t>(h ^ h >> 29);
}

PairStats &Conversations::stats_of(Mac requester, Mac responder, uint16_t type, bool verdict) {
    PairStats &stats = pairs_[PairKey{requester, responder, type}];
    // Both counts at zero mark a group just created. Callers raise count or resent right after
    // this call, so the verdict of the first request stays with the group. The reference outlives
    // later insertions, as an unordered_map does not move its elements.
    if (stats.count == 0 && stats.resent == 0) {
        stats.requester = requester;
        stats.responder = responder;
        stats.type = type;
        stats.verdict = verdict;
    }
    return stats;
}

// The pointers lead into pairs_ and stay valid while the object lives, but the figures behind them
// change with later messages. Sorting makes the result independent of the hash order; no two
// groups share all three fields, so there are no ties.
std::vector<const PairStats *> Conversations::pairs() const {
    std::vector<const PairStats *> out;
    out.reserve(pairs_.size());
    for (const auto &[key, stats] : pairs_) out.push_back(&stats);
    std::sort(out.begin(), out.end(), [](const PairStats *a, const PairStats *b) {
        if (a->requester != b->requester) return a->requester < b->requester;
        if (a->responder != b->responder) return a->responder < b->responder;
        return a->type < b->type;
    });
    return out;
}

void Conversations::note(const Problem &problem) {
    // Counted before the limit on kept problems is looked at, so faulty() is right even when the
    // problem itself is not kept.
    if (problem.fault()) ++faults_;
    if (news_ != nullptr) {
        // The news carries the sighting of the message that brought the problem out, where there
        // is one. Packet 0 stands for no reply, and then the request's own sighting is used.
        news_->push_back({problem.reply.packet != 0 ? problem.reply : problem.request,
                          problem_text(problem, limits_.timeout)});
    }
    if (problems_.size() < limits_.problems) {
        problems_.push_back(problem);
    } else {
        ++problems_not_kept_;
    }
}

// Returns the entry's index plus one, so that 0 can mean not logged; users subtract one again. The
// limit equals the room reserved in the constructor, so entries do not move as the log grows.
uint64_t Conversations::log_message(const Message &m) {
    if (log_.size() >= limits_.logged) {
        ++not_logged_;
        return 0;
    }
    LoggedMessage &entry = log_.emplace_back();
    entry.seen = m.seen;
    entry.source = m.source;
    entry.destination = m.destination;
    entry.type = m.type;
    entry.mid = m.mid;
    return log_.size();
}

uint32_t Conversations::take_slot() {
    if (!free_.empty()) {
        const uint32_t slot = free_.back();
        free_.pop_back();
        return slot;
    }
    // Growing may move all slots, so a reference to an Open must be taken after this call and not
    // held across it.
    slots_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
}

// Takes the slot out of its chain in one of three ways: a lone head removes the table entry, a
// head with followers hands over to the next, and any other slot is bypassed by the one before it.
// Requester and MID must still be those it was opened with, as they find the chain.
void Conversations::unlink(uint32_t slot) {
    Open &o = slots_[slot];
    if (uint32_t *head = waiting_.find(key(o.requester, o.mid))) {
        if (*head == slot) {
            if (o.next == kNoSlot) {
                waiting_.erase(key(o.requester, o.mid));
            } else {
                *head = o.next;
            }
        } else {
            for (uint32_t at = *head; at != kNoSlot; at = slots_[at].next) {
                if (slots_[at].next == slot) {
                    slots_[at].next = o.next;
                    break;
                }
            }
        }
    }
    o.used = false;
    o.next = kNoSlot;
    // Entries for this slot may still sit in deadlines_ and releases_. The new generation makes
    // them stale, which spares a search through the queues.
    ++o.generation;
    free_.push_back(slot);
    --open_count_;
}

void Conversations::close(uint32_t slot, Outcome outcome, const Message *reply, Micros reply_time) {
    Open &o = slots_[slot];
    const bool verdict = o.rule != nullptr && o.rule->verdict;
    // A request sent to a group has no responder of its own, so when a reply comes it is counted
    // under the device that sent it.
    const Mac responder = reply != nullptr ? reply->source : o.responder;
    PairStats &stats = stats_of(o.requester, responder, o.type, verdict);
    ++stats.count;
    switch (outcome) {
        case Outcome::answered:
            ++stats.answered;
            stats.reply_times.add(reply_time);
            break;
        case Outcome::late:
            ++stats.late;
            stats.reply_times.add(reply_time);
            break;
        case Outcome::unanswered:
            ++stats.unanswered;
            break;
        case Outcome::wrong_reply:
            ++stats.wrong_reply;
            break;
        case Outcome::pending:
            ++stats.pending;
            break;
        case Outcome::none:
            break;
    }
    if (o.logged != 0) {
        LoggedMessage &entry = log_[o.logged - 1];
        entry.outcome = outcome;
        if (reply != nullptr) {
            entry.link = reply->seen.packet;
            entry.reply_time = reply_time;
        }
    }
    // Requests whose rule has no verdict, or whose type the table does not list, enter the figures
    // and the log but raise no problem here.
    const bool said = verdict && (outcome == Outcome::unanswered || outcome == Outcome::late ||
                                  outcome == Outcome::wrong_reply);
    if (said) {
        Problem p{};
        p.kind = outcome == Outcome::late          ? ProblemKind::late
                 : outcome == Outcome::wrong_reply ? ProblemKind::wrong_reply
                                                   : ProblemKind::unanswered;
        p.request = o.first;
        p.requester = o.requester;
        p.responder = responder;
        p.type = o.type;
        p.mid = o.mid;
        if (reply != nullptr) {
            p.reply = reply->seen;
            p.reply_type = reply->type;
            p.reply_time = reply_time;
        }
        // The live news said "no reply" when the timeout passed; the final word on a
        // request that then was answered late is its own line.
        if (outcome == Outcome::unanswered && news_ != nullptr) {
            News *news = news_;
            news_ = nullptr;
            note(p);
            news_ = news;
        } else {
            note(p);
        }
    }
    // Last, because the slot may be given to another request once it is freed, and everything
    // above reads from it.
    unlink(slot);
}

void Conversations::advance(Micros now) {
    // Time does not run backwards here even if a capture's timestamps do. Deadlines are now_ plus
    // a fixed timeout, so both queues stay sorted and only their fronts need a look. With a
    // timeout of 1 s and 10 s held, a request opened at 5 s times out once now_ is past 6 s and is
    // closed once it is past 16 s.
    now_ = std::max(now_, now);
    while (!deadlines_.empty() && deadlines_.front().when < now_) {
        const Due due = deadlines_.front();
        deadlines_.pop_front();
        Open &o = slots_[due.slot];
        // An entry is stale when its slot was freed or reused, or when a resend has since moved
        // the deadline; the resend queued an entry of its own.
        if (!o.used || o.generation != due.generation || o.deadline != due.when) continue;
        o.timed_out = true;
        releases_.push_back({due.when + limits_.held, due.slot, due.generation});
        if (news_ != nullptr && o.rule != nullptr && o.rule->verdict) {
            Problem p{};
            p.kind = ProblemKind::unanswered;
            p.request = o.first;
            p.requester = o.requester;
            p.responder = o.responder;
            p.type = o.type;
            p.mid = o.mid;
            // Dated at the moment the timeout passed, not at the message that made time move on.
            news_->push_back({Seen{o.last.packet, due.when}, problem_text(p, limits_.timeout)});
        }
    }
    while (!releases_.empty() && releases_.front().when < now_) {
        const Due due = releases_.front();
        releases_.pop_front();
        const Open &o = slots_[due.slot];
        // A resend after the timeout clears timed_out and sets a later deadline, so the release
        // queued for the earlier wait must not close the request.
        if (!o.used || o.generation != due.generation || !o.timed_out ||
            o.deadline + limits_.held != due.when) {
            continue;
        }
        close(due.slot, Outcome::unanswered, nullptr, 0);
    }
}

bool Conversations::answer(const Message &m, const replies::Traits &traits, Form form,
                           uint64_t logged) {
    const bool reply_kind = traits.is_reply;
    // A request of a type the table does not list takes any reply.
    const auto fits = [&](const Open &o) {
        return o.rule == nullptr ? reply_kind : replies::answers(*o.rule, m.type, form);
    };
    // The chain runs newest first, since open puts a request at its head. So found is the newest
    // request the reply fits, and candidate ends as the oldest it misfits.
    uint32_t found = kNoSlot;
    uint32_t candidate = kNoSlot;  // a request waiting for this MID that the reply misfits
    if (const uint32_t *head = waiting_.find(key(m.destination, m.mid))) {
        for (uint32_t at = *head; at != kNoSlot; at = slots_[at].next) {
            const Open &o = slots_[at];
            if (o.responder != kNoMac && o.responder != m.source) continue;
            if (fits(o)) {
                found = at;
                break;
            }
            candidate = at;
        }
    }
    // Tried only when no request with this MID could have been meant, not even one the reply
    // misfits.
    if (found == kNoSlot && candidate == kNoSlot && traits.pairs_by_time) {
        // A device that does not keep the MID answers the oldest request waiting that its
        // reply answers. Such replies are few; a look at every request waiting is cheap.
        Micros oldest = INT64_MAX;
        for (uint32_t at = 0; at < slots_.size(); ++at) {
            const Open &o = slots_[at];
            if (!o.used || o.requester != m.destination || o.rule == nullptr ||
                o.rule->pairing != replies::Pairing::by_mid_then_time) {
                continue;
            }
            if (o.responder != kNoMac && o.responder != m.source) continue;
            if (fits(o) && o.first.time < oldest) {
                oldest = o.first.time;
                found = at;
            }
        }
    }
    // Only a message of a reply kind can be a wrong reply. Anything else with this MID may be a
    // request of its own, and goes on to the later steps in add.
    if (found == kNoSlot && candidate != kNoSlot && reply_kind) found = candidate;
    if (found == kNoSlot) return false;

    const Open &o = slots_[found];
    // Counted from the latest copy: first sent at 1.0 s, again at 1.8 s, answered at 2.1 s gives
    // 0.3 s. Timestamps that run backwards give 0.
    const Micros reply_time = std::max<Micros>(0, m.seen.time - o.last.time);
    // Misfit is looked at first, so a wrong reply that also comes after the timeout is a
    // wrong_reply and not late.
    const Outcome outcome = !fits(o)      ? Outcome::wrong_reply
                            : o.timed_out ? Outcome::late
                                          : Outcome::answered;
    if (logged != 0) {
        LoggedMessage &entry = log_[logged - 1];
        entry.role = Role::reply;
        entry.link = o.first.packet;
        entry.reply_time = reply_time;
    }
    close(found, outcome, &m, reply_time);
    return true;
}

bool Conversations::resent(const Message &m, Form form, uint64_t logged) {
    const uint32_t *head = waiting_.find(key(m.source, m.mid));
    if (head == nullptr) return false;
    // Group addresses become kNoMac just as in open, or a copy sent to a group would not match the
    // request stored.
    const Mac responder = multicast(m.destination) ? kNoMac : m.destination;
    for (uint32_t at = *head; at != kNoSlot; at = slots_[at].next) {
        Open &o = slots_[at];
        if (o.type != m.type || o.form != form || o.responder != responder) continue;
        // Sent again: it waits anew from this copy.
        Problem p{};
        p.kind = ProblemKind::resent;
        p.request = o.first;
        p.requester = o.requester;
        p.responder = o.responder == kNoMac ? m.destination : o.responder;
        p.type = o.type;
        p.mid = o.mid;
        p.reply = m.seen;
        p.reply_type = m.type;
        note(p);
        ++stats_of(o.requester, p.responder, o.type, o.rule != nullptr && o.rule->verdict).resent;
        o.last = m.seen;
        // A request already past its timeout gets a full new wait, and a reply within it counts as
        // answered. The entry queued for the old deadline is left for advance to drop.
        o.timed_out = false;
        o.deadline = now_ + limits_.timeout;
        deadlines_.push_back({o.deadline, at, o.generation});
        if (logged != 0) {
            LoggedMessage &entry = log_[logged - 1];
            entry.role = Role::request;
            entry.resend = true;
            entry.link = o.first.packet;
        }
        return true;
    }
    // Anything else from the same sender with the MID of a request still waiting.
    for (uint32_t at = *head; at != kNoSlot; at = slots_[at].next) {
        const Open &o = slots_[at];
        Problem p{};
        p.kind = ProblemKind::mid_reuse;
        p.request = o.first;
        p.requester = o.requester;
        p.responder = o.responder == kNoMac ? m.destination : o.responder;
        p.type = o.type;
        p.mid = o.mid;
        p.reply = m.seen;
        p.reply_type = m.type;
        note(p);
    }
    return false;
}

void Conversations::open(const Message &m, Form form, const Rule *rule, uint64_t logged) {
    const uint64_t k = key(m.source, m.mid);
    if (open_count_ >= limits_.open) {
        // Too many wait at once: the one that waited longest goes, said in the counts.
        while (!deadlines_.empty()) {
            const Due due = deadlines_.front();
            deadlines_.pop_front();
            if (slots_[due.slot].used && slots_[due.slot].generation == due.generation) {
                ++let_go_;
                unlink(due.slot);
                break;
            }
        }
    }
    // Looked up only after the step above, which may have changed or removed this very chain.
    const uint32_t *head = waiting_.find(k);
    const uint32_t slot = take_slot();
    Open &o = slots_[slot];
    o.requester = m.source;
    o.responder = multicast(m.destination) ? kNoMac : m.destination;
    o.type = m.type;
    o.mid = m.mid;
    o.form = form;
    o.rule = rule;
    o.first = m.seen;
    o.last = m.seen;
    // Taken from now_ and not from the message's own time, which may lie earlier and would break
    // the order of the queue.
    o.deadline = now_ + limits_.timeout;
    o.logged = logged;
    o.used = true;
    o.timed_out = false;
    // The former head becomes the second in the chain; it has to be read before set puts the new
    // slot in its place.
    o.next = head == nullptr ? kNoSlot : *head;
    waiting_.set(k, slot);
    ++open_count_;
    deadlines_.push_back({o.deadline, slot, o.generation});
    if (logged != 0) log_[logged - 1].role = Role::request;
}

void Conversations::add(const Message &m, Form form) {
    // Comes first, so that a request whose deadline this message has passed is already marked
    // timed out when answer looks at it, and its reply counts as late.
    advance(m.seen.time);
    const uint64_t logged = log_message(m);
    if (m.source == kNoMac) return;  // nothing to pair it with
    const replies::Traits traits = replies::traits_of(m.type, form);
    if (m.destination != kNoMac && answer(m, traits, form, logged)) return;
    // A type that is only ever a reply must not be opened as a request, so it ends here. The
    // message itself goes into p.request, with its destination as the requester.
    if (traits.only_a_reply) {
        Problem p{};
        p.kind = ProblemKind::unmatched_reply;
        p.request = m.seen;
        p.requester = m.destination;
        p.responder = m.source;
        p.type = m.type;
        p.mid = m.mid;
        note(p);
        if (logged != 0) log_[logged - 1].role = Role::reply;
        return;
    }
    // Before the rule is looked at, so that reuse of a waiting request's MID is noted even for a
    // message that expects no reply itself.
    if (resent(m, form, logged)) return;
    const Rule *rule = traits.rule == replies::kUnlisted
                           ? nullptr
                           : &replies::kRules[static_cast<size_t>(traits.rule)];
    // An unlisted type has no rule and is opened all the same, to wait for any reply.
    if (rule != nullptr && !replies::expects_reply(*rule)) return;
    open(m, form, rule, logged);
}

void Conversations::finish() {
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (!slots_[slot].used) continue;
        // A timed out request was still held for a late reply that can no longer come. One still
        // within its timeout might have been answered after the capture's end, so it is pending
        // and raises no problem.
        close(slot, slots_[slot].timed_out ? Outcome::unanswered : Outcome::pending, nullptr, 0);
    }
    deadlines_.clear();
    releases_.clear();
    // Problems are noted when they come to light: a request in packet 3 that goes unanswered is
    // noted long after a wrong reply to packet 9. Sorting puts them in the order of their
    // requests, and being stable keeps several about one request in the order they were noted.
    std::stable_sort(problems_.begin(), problems_.end(), [](const Problem &a, const Problem &b) {
        return a.request.packet < b.request.packet;
    });
}

}  // namespace corvex::analysis
