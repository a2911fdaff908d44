/*
 * Counts messages and the reasons they failed, then renders the totals as one line; add must run
 * once for each message before line is called.
 */
#include "tally.h"

namespace corvex::tool {

void Tally::add(const Inspection &in) {
    ++messages;
    // Failed stays at or below messages, so the subtraction in clean() cannot wrap.
    if (in.clean()) return;
    ++failed;
    in.for_each_failure([this](std::string_view reason) {
        if (const auto known = reasons.find(reason); known != reasons.end()) {
            ++known->second;
        } else {
            reasons.emplace(reason, 1);
        }
    });
}

std::string Tally::line() const {
    std::string out = std::to_string(messages) + (messages == 1 ? " message: " : " messages: ") +
                      std::to_string(clean()) + " clean, " + std::to_string(failed) + " failed";
    const char *separator = ": ";
    for (const auto &[reason, n] : by_count(reasons)) {
        out += separator + reason + " (" + std::to_string(n) + ")";
        separator = "; ";
    }
    out += '\n';
    return out;
}

}  // namespace corvex::tool
