#include "filter.h"

#include <algorithm>
#include <cstring>

#include "corvex/json.h"
#include "formatting.h"

namespace corvex::tool {
namespace {

bool names_mac(const Inspection &in, const Mac &mac) {
    const MessageHead &f = in.message->frame;
    const auto is = [&](const uint8_t *address) {
        return address != nullptr && std::equal(mac.begin(), mac.end(), address);
    };
    if (is(f.source) || is(f.destination)) return true;
    // A MAC field's JSON is this quoted text; other byte runs are plain hexadecimal, so only
    // a text field holding exactly such a string could match as well.
    std::string quoted = "\"";
    append_mac(quoted, mac);
    quoted += '"';
    return std::ranges::any_of(in.tlvs, [&](const TlvInspection &t) {
        // The fields whether the report shows them or not.
        char *json = corvex_tlv_to_json(t.wire().data(), t.wire().size(), nullptr);
        const bool found = json != nullptr && std::strstr(json, quoted.c_str()) != nullptr;
        corvex_json_free(json);
        return found;
    });
}

}  // namespace

bool MessageFilter::keeps(const Inspection &in) const {
    if (failed_only && in.clean()) return false;
    if (!message_types.empty() &&
        std::ranges::find(message_types, in.message->type()) == message_types.end()) {
        return false;
    }
    if (!tlv_types.empty() &&
        std::ranges::none_of(tlv_types, [&](uint8_t type) { return in.carries(type); })) {
        return false;
    }
    return macs.empty() ||
           std::ranges::any_of(macs, [&](const Mac &mac) { return names_mac(in, mac); });
}

}  // namespace corvex::tool
