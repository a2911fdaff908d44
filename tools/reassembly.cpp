#include "reassembly.h"

namespace corvex::inspect {

std::optional<Message> Reassembly::add(const CmduFragment &fragment, size_t packet) {
    const Key key{fragment.source, fragment.message_id};
    auto found = pending_.find(key);
    // A first fragment starts over; a later one must follow the one before it.
    if (fragment.fragment_id == 0 || found == pending_.end() ||
        found->second.fragments != fragment.fragment_id) {
        Message fresh;
        fresh.header = fragment;
        fresh.first_packet = packet;
        found = pending_.insert_or_assign(key, std::move(fresh)).first;
    }
    Message &message = found->second;
    const TlvRun run = whole_tlvs(fragment.tlvs);
    message.tlvs.insert(message.tlvs.end(), run.tlvs.begin(), run.tlvs.end());
    ++message.fragments;
    if (!fragment.last_fragment) return std::nullopt;

    message.terminated = run.ended;
    message.tlvs.insert(message.tlvs.end(), {0x00, 0x00, 0x00});
    Message done = std::move(message);
    pending_.erase(found);
    return done;
}

std::vector<Message> Reassembly::unfinished() const {
    std::vector<Message> left;
    for (const auto &[key, message] : pending_) left.push_back(message);
    return left;
}

}  // namespace corvex::inspect
