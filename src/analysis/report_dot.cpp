// The mesh map for Graphviz: devices as boxes, the links between them (dashed through a
// bridge), backhaul links in bold, and the stations on each device's BSSs.
#include <algorithm>
#include <set>

#include "analysis/analysis.h"
#include "text_writers.h"

namespace corvex::analysis {
namespace {

void quoted_mac(std::string &out, Mac mac) {
    out += '"';
    append_mac(out, mac);
    out += '"';
}

// A label's text: quotes and backslashes escaped, control characters as a question mark,
// and the bytes beyond ASCII as they are when the text is UTF-8 (the graph's own encoding)
// and as question marks when it is not, so that a name from the wire cannot break the graph.
void label_text(std::string &out, std::string_view text) {
    const bool utf8 = text::valid_utf8(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    for (const char ch : text) {
        const auto byte = static_cast<uint8_t>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if ((byte >= 0x20 && byte < 0x7F) || (byte >= 0x80 && utf8)) {
            out += ch;
        } else {
            out += '?';
        }
    }
}

}  // namespace

void write_dot(std::string &out, const Analysis &a) {
    const MeshMap &map = a.map();
    out += "graph mesh {\n";
    out += "  graph [rankdir=LR, fontname=\"sans-serif\"];\n";
    out += "  node [fontname=\"sans-serif\", fontsize=10];\n";
    out += "  edge [fontname=\"sans-serif\", fontsize=8];\n";
    const std::vector<const Device *> devices = map.devices();
    for (const Device *d : devices) {
        out += "  ";
        quoted_mac(out, d->al_mac);
        out += " [shape=box";
        if (d->role == DeviceRole::controller) out += ", style=bold";
        if (d->gone) out += ", style=dashed, color=gray";
        out += ", label=\"";
        if (!d->name.empty()) {
            label_text(out, d->name);
            out += "\\n";
        }
        append_mac(out, d->al_mac);
        out += "\\n";
        out += device_role_name(d->role);
        if (d->profile != 0) out += ", profile " + std::to_string(d->profile);
        if (d->gone) out += ", gone";
        for (const Bss &b : d->bsss) {
            out += "\\nBSS ";
            append_mac(out, b.bssid);
            out += " \\\"";
            label_text(out, b.ssid);
            out += "\\\"";
        }
        out += "\"];\n";
    }
    // A link seen from both ends is drawn once.
    std::set<std::pair<Mac, Mac>> drawn;
    for (const Device *d : devices) {
        for (const Neighbour &n : d->neighbours) {
            const auto ends = std::minmax(d->al_mac, n.al_mac);
            if (!drawn.insert(ends).second) continue;
            out += "  ";
            quoted_mac(out, ends.first);
            out += " -- ";
            quoted_mac(out, ends.second);
            out += n.bridged ? " [style=dashed, label=\"bridged\"];\n" : ";\n";
        }
    }
    for (const BackhaulLink &l : map.backhaul()) {
        if (l.upstream == kNoMac) continue;
        out += "  ";
        quoted_mac(out, l.agent);
        out += " -- ";
        quoted_mac(out, l.upstream);
        out += " [style=bold, color=blue, label=\"backhaul\"];\n";
    }
    for (const Station *s : map.stations()) {
        if (map.device_interface(s->mac)) continue;  // a backhaul station, drawn as the link
        out += "  ";
        quoted_mac(out, s->mac);
        out += " [shape=ellipse, fontsize=8];\n  ";
        quoted_mac(out, s->device);
        out += " -- ";
        quoted_mac(out, s->mac);
        out += " [color=gray, label=\"";
        append_mac(out, s->bssid);
        out += "\"];\n";
    }
    out += "}\n";
}

}  // namespace corvex::analysis
