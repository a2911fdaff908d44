// The mesh map for Graphviz: devices as boxes, the links between them (dashed through a
// bridge), backhaul links in bold, and the stations on each device's BSSs.
#include <algorithm>
#include <set>

#include "analysis/analysis.h"

namespace corvex::analysis {
namespace {

void quoted_mac(std::string &out, Mac mac) {
    out += '"';
    append_mac(out, mac);
    out += '"';
}

// A label's text: printable ASCII as it is, quotes and backslashes escaped, anything else
// as a question mark, so that a name from the wire cannot break the graph.
void label_text(std::string &out, std::string_view text) {
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch >= 0x20 && ch < 0x7F) {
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
