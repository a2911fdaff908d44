/*
 * Turns lines of JSON messages back into Ethernet frames and writes them as a pcap or as lines of
 * hex. For each line, `frames_of_line` first takes out the fields that describe the link
 * (addresses, VLAN tags, time), then drops the words that `corvex --json` adds, and gives what is
 * left to the codec. Each CMDU that comes back is wrapped in an Ethernet header built from the
 * link fields. `build_capture` runs this over the input: a refused line is reported and skipped,
 * while a failed write ends the run.
 */
#include "build.h"

#include <pcap/pcap.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "bounded_json.h"
#include "corvex/json.h"
#include "envelope.h"
#include "formatting.h"
#include "inspect_run.h"

namespace corvex::tool {
namespace {

using corvex::json::quoted;
using nlohmann::json;

// A locally administered address (the 0x02 bit), so it does not pass for a vendor's.
constexpr Mac kDefaultSource = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
constexpr Mac kMultiApMulticast = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x13};
// The shortest Ethernet frame without its four-byte checksum, which is not written here.
constexpr size_t kEthernetMinimum = 60;

// What `corvex --json` adds to a message and to its TLVs: where it was seen and the
// verdicts. The codec takes everything else, and refuses what it does not know.
constexpr const auto &kMessageWords = envelope::kMessageKeys;
constexpr const auto &kTlvWords = envelope::kTlvKeys;

// What the codec does not carry: the addressing and time of the message, the same for all of its
// frames. A field absent from the JSON keeps the default given here.
struct Link {
    Mac source = kDefaultSource;
    Mac destination = kMultiApMulticast;
    std::vector<std::pair<uint16_t, VlanTag>> vlans;  // id and the rest, outer tag first
    int64_t seconds = 0;
    uint32_t microseconds = 0;
};

// Moves one address out of the message. An absent or null field leaves `mac` at its default. The
// field is erased once accepted, so that the codec does not meet a key outside its own format.
bool mac_field(json &message, const char *name, Mac &mac, std::string &error) {
    const auto found = message.find(name);
    if (found == message.end()) return true;
    if (!found->is_null()) {
        const auto parsed =
            found->is_string() ? parse_mac(found->get<std::string>()) : std::nullopt;
        if (!parsed) {
            error = std::string(name) + ": " + quoted(*found) + " is not a MAC address";
            return false;
        }
        mac = *parsed;
    }
    message.erase(found);
    return true;
}

// A number below `limit` at `where`.
bool small_number(const json &value, const std::string &where, uint64_t limit, const char *what,
                  uint64_t &number, std::string &error) {
    // The parser marks only whole numbers without a sign as unsigned, so -1, 5.0 and "5" are all
    // refused. The limit itself is out of range: with 4096 the highest VLAN id is 4095.
    if (!value.is_number_unsigned() || value.get<uint64_t>() >= limit) {
        error = where + ": " + quoted(value) + " is not " + what;
        return false;
    }
    number = value.get<uint64_t>();
    return true;
}

// A tag as `corvex --json` writes it: its id alone for a plain 802.1Q tag, else
// {"id", "priority", "dei", "tpid"}, of which all but the id may be left out.
bool vlan_tag(const json &entry, const std::string &where, uint16_t &id, VlanTag &tag,
              std::string &error) {
    uint64_t n = 0;
    if (!entry.is_object()) {
        // A bare number sets the id and leaves `tag` with its defaults.
        if (!small_number(entry, where, 4096, "a VLAN id", n, error)) return false;
        id = static_cast<uint16_t>(n);
        return true;
    }
    for (const auto &[key, value] : entry.items()) {
        std::string at = where;
        at += '.';
        at += key;
        if (key == "id") {
            if (!small_number(value, at, 4096, "a VLAN id", n, error)) return false;
            id = static_cast<uint16_t>(n);
        } else if (key == "priority") {
            if (!small_number(value, at, 8, "a priority from 0 to 7", n, error)) return false;
            tag.priority = static_cast<uint8_t>(n);
        } else if (key == "dei") {
            if (!value.is_boolean()) {
                error = at + ": " + quoted(value) + " is not true or false";
                return false;
            }
            tag.dei = value.get<bool>();
        } else if (key == "tpid") {
            if (!value.is_number_unsigned() ||
                (value.get<uint64_t>() != 0x8100 && value.get<uint64_t>() != 0x88A8)) {
                error = at + ": " + quoted(value) + " is not a VLAN TPID (33024 or 34984)";
                return false;
            }
            tag.tpid = value.get<uint16_t>();
        } else {
            error = at + ": not a part of a VLAN tag";
            return false;
        }
    }
    // Checked after the loop because the keys may come in any order.
    if (!entry.contains("id")) {
        error = where + ".id: missing";
        return false;
    }
    return true;
}

// Takes the link's fields out of the message and into `link`. Each one is erased after it has been
// read, and what remains is meant for the codec. On a refusal the message may be left half
// stripped, so the caller has to give up the line.
bool link_fields(json &message, Link &link, std::string &error) {
    if (!mac_field(message, "source", link.source, error) ||
        !mac_field(message, "destination", link.destination, error)) {
        return false;
    }
    if (const auto vlan = message.find("vlan"); vlan != message.end()) {
        if (!vlan->is_array() || vlan->size() > 2) {
            error = "vlan: a list of at most two VLAN ids";
            return false;
        }
        for (size_t i = 0; i < vlan->size(); ++i) {
            const std::string where = "vlan[" + std::to_string(i) + "]";
            uint16_t id = 0;
            VlanTag tag;
            if (!vlan_tag((*vlan)[i], where, id, tag, error)) return false;
            link.vlans.emplace_back(id, tag);
        }
        message.erase(vlan);
    }
    if (const auto time = message.find("time"); time != message.end()) {
        if (!time->is_string() ||
            !parse_iso_time(time->get<std::string>(), link.seconds, link.microseconds)) {
            error =
                "time: " + quoted(*time) + " is not a time like \"2024-01-31T12:00:00.000000Z\"";
            return false;
        }
        message.erase(time);
    }
    return true;
}

// Erasing a key that is not there does nothing, so messages written by hand pass through as well.
// A `tlvs` that is not a list, or an entry that is not an object, is left as it is for the codec
// to judge.
void strip_tool_words(json &message) {
    for (const char *word : kMessageWords) message.erase(word);
    const auto tlvs = message.find("tlvs");
    if (tlvs == message.end() || !tlvs->is_array()) return;
    for (json &tlv : *tlvs) {
        if (!tlv.is_object()) continue;
        for (const char *word : kTlvWords) tlv.erase(word);
    }
}

// Lays out destination, source, any tags with the outer one first, the EtherType and the CMDU.
std::vector<uint8_t> ethernet(const Link &link, std::span<const uint8_t> cmdu) {
    std::vector<uint8_t> frame(link.destination.begin(), link.destination.end());
    frame.insert(frame.end(), link.source.begin(), link.source.end());
    for (const auto &[id, tag] : link.vlans) {
        // Priority takes the top three bits, the drop eligible bit is 0x1000 and the id fills the
        // low twelve. Priority 5 with dei set and id 100 gives 0xA000 | 0x1000 | 0x0064 = 0xB064.
        // The checks in `vlan_tag` keep each part within its bits.
        const uint16_t control =
            static_cast<uint16_t>(tag.priority << 13 | (tag.dei ? 0x1000 : 0) | id);
        frame.insert(frame.end(),
                     {static_cast<uint8_t>(tag.tpid >> 8), static_cast<uint8_t>(tag.tpid),
                      static_cast<uint8_t>(control >> 8), static_cast<uint8_t>(control)});
    }
    // 0x893A is the EtherType of IEEE 1905.1.
    frame.insert(frame.end(), {0x89, 0x3A});
    frame.insert(frame.end(), cmdu.begin(), cmdu.end());
    // Short frames are filled with zeros, tags counting towards the minimum: an untagged CMDU of
    // 11 bytes makes 25 with its header and gains 35.
    if (frame.size() < kEthernetMinimum) frame.resize(kEthernetMinimum, 0);
    return frame;
}

std::string hex_line(const std::vector<uint8_t> &bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string line;
    line.reserve(bytes.size() * 2 + 1);
    for (uint8_t b : bytes) {
        line += kDigits[b >> 4];
        line += kDigits[b & 0x0F];
    }
    line += '\n';
    return line;
}

// A pcap record keeps its seconds in 32 signed bits: a time outside them would come back
// as another.
bool fits_pcap(const std::vector<BuiltFrame> &frames, std::string &error) {
    // The frames of one line share its time, so a line is refused as a whole and not in part.
    for (const BuiltFrame &f : frames) {
        if (f.seconds >= INT32_MIN && f.seconds <= INT32_MAX) continue;
        error = "time: " + time_text(f.seconds, f.microseconds, true) +
                " is outside what a pcap record holds (" + time_text(INT32_MIN, 0, true) + " to " +
                time_text(INT32_MAX, 999999, true) + "); --hex writes its frames";
        return false;
    }
    return true;
}

// Reads one line of any length; false at the end of the input.
bool read_line(std::FILE *in, std::string &line) {
    line.clear();
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
    // A blank line gives true with `line` empty, and a last line without a newline is still
    // returned. A read error ends the input just as its end does, which is why `build_capture`
    // asks `ferror` afterwards.
    return c != EOF || !line.empty();
}

}  // namespace

// Appends to `frames` without clearing it, and does so only once the codec has accepted the whole
// message, so a refusal adds nothing.
bool frames_of_line(const std::string &line, size_t frame_size, std::vector<BuiltFrame> &frames,
                    std::string &error) {
    // Bounded in depth as the library bounds it, so that serialising it again below stays
    // shallow.
    json message;
    // When the nesting is too deep, the parser's own `error` is kept; other bad input gets the
    // general message below.
    const auto parsed = corvex::json::parse_bounded(line.data(), line.size(), message, error);
    if (parsed == corvex::json::Parsed::too_deep) return false;
    if (parsed == corvex::json::Parsed::malformed || !message.is_object()) {
        error = "not a JSON object";
        return false;
    }
    Link link;
    if (!link_fields(message, link, error)) return false;
    strip_tool_words(message);

    const std::string text = message.dump();
    uint8_t *cmdus = nullptr;
    size_t *sizes = nullptr;
    size_t count = 0;
    char *why = nullptr;
    if (!corvex_cmdu_from_json(text.data(), text.size(), frame_size, &cmdus, &sizes, &count,
                               &why)) {
        // The text is copied into `error` before it is given back to the library.
        error = why != nullptr ? why : "the codec refuses the message";
        corvex_json_free(why);
        return false;
    }
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        // The CMDUs lie end to end in one buffer, with their lengths in `sizes`. With sizes 1500
        // and 200, the second starts at offset 1500.
        frames.push_back({link.seconds, link.microseconds,
                          ethernet(link, std::span<const uint8_t>(cmdus + at, sizes[i]))});
        at += sizes[i];
    }
    corvex_json_free(cmdus);
    corvex_json_free(sizes);
    return true;
}

// Refused lines and failed output are kept apart: the first set `status` and the loop goes on, the
// second sets `write_error` and stops it. An output or input failure outranks any refused line in
// the value returned.
int build_capture(std::FILE *in, const std::string &input, const BuildOptions &options,
                  std::FILE *out, std::FILE *err) {
    pcap_t *dead = nullptr;
    pcap_dumper_t *dumper = nullptr;
    if (!options.hex) {
        dead = pcap_open_dead(DLT_EN10MB, 65535);
        // The dumper writes through `out` itself, so the stream's error flag covers the pcap as
        // well.
        dumper = dead != nullptr ? pcap_dump_fopen(dead, out) : nullptr;
        if (dumper == nullptr) {
            std::fprintf(err, "corvex build: cannot write a pcap to %s\n", options.output.c_str());
            if (dead != nullptr) pcap_close(dead);
            return kUnreadable;
        }
    }
    int status = kAllClean;
    int write_error = 0;
    std::string line;
    std::vector<BuiltFrame> frames;
    // Blank lines are skipped but still counted, so the number in an error message is that of the
    // line in the input.
    for (size_t number = 1; read_line(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        frames.clear();
        std::string error;
        // The time limit belongs to the pcap format, so hex output is not held to it.
        if (!frames_of_line(line, options.frame_size, frames, error) ||
            (!options.hex && !fits_pcap(frames, error))) {
            std::fprintf(err, "%s:%zu: %s\n", input.c_str(), number, error.c_str());
            status = kSomeFailed;
            continue;
        }
        for (const BuiltFrame &f : frames) {
            if (options.hex) {
                const std::string hex = hex_line(f.bytes);
                std::fwrite(hex.data(), 1, hex.size(), out);
                continue;
            }
            pcap_pkthdr header{};
            header.ts.tv_sec = static_cast<time_t>(f.seconds);
            header.ts.tv_usec = static_cast<suseconds_t>(f.microseconds);
            header.caplen = header.len = static_cast<uint32_t>(f.bytes.size());
            pcap_dump(reinterpret_cast<u_char *>(dumper), &header, f.bytes.data());
        }
        // The stream remembers a failed write (the pcap writer does not say so itself);
        // errno still holds why, nothing having failed since.
        if (std::ferror(out)) {
            write_error = errno != 0 ? errno : EIO;
            break;
        }
    }
    if (write_error == 0) {
        // Cleared first, so that an old value is not reported as the cause; if the failure sets
        // none, EIO stands in. The flush matters because small output may still sit in the buffer,
        // where no write has yet had the chance to fail.
        errno = 0;
        if (std::fflush(out) != 0 || std::ferror(out)) write_error = errno != 0 ? errno : EIO;
    }
    if (dumper != nullptr) {
        // Has to come after the flush and its check, since `out` cannot be asked for errors once
        // closed. In hex mode there is no dumper, and `out` is left open for the caller.
        pcap_dump_close(dumper);  // closes `out` too
        pcap_close(dead);
    }
    if (write_error != 0) {
        std::fprintf(err, "corvex build: cannot write the output: %s\n",
                     std::strerror(write_error));
        return kUnreadable;
    }
    if (std::ferror(in)) {
        std::fprintf(err, "corvex build: cannot read %s\n", input.c_str());
        return kUnreadable;
    }
    return status;
}

}  // namespace corvex::tool
