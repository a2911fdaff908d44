/*
 * Turns the rule evaluator's findings about a message's TLVs into verdicts and into lines that say
 * which rules were broken. A message type is first looked up in the Multi-AP table; its TLVs are
 * then counted by type into a Tally, the evaluator or the detector compares the counts with the
 * rules, and the findings are spelled out line by line. The WSC autoconfiguration message takes
 * its own branch, as it has an agent form and a controller form and satisfying either is enough.
 * The functions keep no state between calls, and TLV pointers are read without a null test.
 */
#include "json/profile_report.h"

#include "cmdu/rules.h"
#include "cmdu/table.h"
#include "extended/rules.h"
#include "json/type_names.h"
#include "map2.h"

namespace corvex::json {
namespace {

// A rule value outside the five cases falls to the default, so the result is a constant text and
// never null.
const char *wanted(uint8_t rule) {
    switch (rule) {
        case TLIST_INVALID:
            return "not listed for this message";
        case TLIST_EMPTY:
            return "not wanted";
        case TLIST_ZEROORONE_TLV:
            return "wanted at most once";
        case TLIST_ONE_TLV:
            return "wanted once";
        case TLIST_ONEORMORE_TLVS:
            return "wanted at least once";
        default:
            return "never wanted";
    }
}

// "profile 2: 0xB3 MAP_TLV_PROFILE2_AP_CAPABILITY wanted once, seen 0 times", one line per
// rule the evaluator found broken, in its order.
void add_lines(std::string &out, uint8_t profile, std::string_view head, const Findings &found) {
    // Findings of profile 1 sit at index 0 and those of profile 2 at index 1, so `profile` must be
    // 1 or 2 here; check_profile turns other values away before it gets this far.
    const ProfileFindings &f = found.profile[profile - 1];
    for (size_t i = 0; i < f.size; ++i) {
        const BrokenRule &b = f.broken[i];
        extended::append_broken_rule(out, head, b.type, tlv_name(b.type), wanted(b.rule), b.count);
    }
}

void add_lines(std::string &out, uint8_t profile, const Findings &found) {
    add_lines(out, profile, profile == 1 ? "profile 1" : "profile 2", found);
}

// Indexed by profile less one, then by form: 0 is the agent's, 1 the controller's. check_profile
// fills its two findings in the same order; changing one order without the other would put the
// wrong head on a line.
constexpr std::string_view kFormHeads[2][2] = {
    {"profile 1 agent form", "profile 1 controller form"},
    {"profile 2 agent form", "profile 2 controller form"}};

void form_lines(std::string &out, uint8_t profile, const Findings (&forms)[2]) {
    add_lines(out, profile, kFormHeads[profile - 1][0], forms[0]);
    add_lines(out, profile, kFormHeads[profile - 1][1], forms[1]);
}

// The row of a known type with at most 255 TLVs, or -1 with a line appended to `broken`
// saying why not.
int8_t row_of(uint16_t type, const std::vector<const uint8_t *> &tlvs, std::string &broken) {
    // A negative index means that the table has no such row, so callers must test the sign before
    // they cast the result to size_t.
    const int8_t row = get_map_cmdu_index(type);
    if (row < 0) {
        extended::append_message_type(broken, type);
        broken += " is not a Multi-AP message type\n";
        return -1;
    }
    if (tlvs.size() > 255) {
        broken += std::to_string(tlvs.size()) + " TLVs, more than a message can list (255)\n";
        return -1;
    }
    return row;
}

// Only the type byte of a TLV goes into the tally; lengths and values play no part in the profile
// rules.
Tally tally_of(const std::vector<const uint8_t *> &tlvs) {
    Tally tally;
    for (const uint8_t *tlv : tlvs) tally.add(tlv[0]);
    return tally;
}

}  // namespace

// The table is asked first, so a type with both a row there and 1905.1 rules counts as `profiles`.
CmduRules rules_of(uint16_t type) {
    if (get_map_cmdu_index(type) >= 0) return CmduRules::profiles;
    return extended::base_row(type) != nullptr ? CmduRules::ieee1905 : CmduRules::none;
}

// Appends to `broken` without clearing it, unlike check_profile: judge relies on this to put these
// lines after those of the profiles.
bool check_1905(uint16_t type, const std::vector<const uint8_t *> &tlvs, std::string &broken) {
    const extended::BaseRow *row = extended::base_row(type);
    if (row == nullptr) {
        extended::append_message_type(broken, type);
        broken += " has no 1905.1 rules of its own\n";
        return false;
    }
    return extended::check_base(*row, tlvs, tlv_name, broken);
}

bool check_profile(uint16_t type, const std::vector<const uint8_t *> &tlvs, uint8_t profile,
                   std::string &broken) {
    broken.clear();
    // Profile 0 branches off before row_of, which would refuse a base message that has no row in
    // the table.
    if (profile == 0) return check_1905(type, tlvs, broken);
    if (profile != 1 && profile != 2) {
        broken = "profile " + std::to_string(profile) + " does not exist\n";
        return false;
    }
    const int8_t row = row_of(type, tlvs, broken);
    if (row < 0) return false;
    const Tally tally = tally_of(tlvs);
    if (type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
        Findings forms[2];
        evaluate(tally, WscForm::agent, forms[0]);
        evaluate(tally, WscForm::controller, forms[1]);
        // When one form holds, `broken` stays empty: what the other form lacks is not reported.
        if (forms[0].profile[profile - 1].holds() || forms[1].profile[profile - 1].holds()) {
            return true;
        }
        form_lines(broken, profile, forms);
        return false;
    }
    Findings found;
    evaluate(tally, row_rules(static_cast<size_t>(row)), found);
    add_lines(broken, profile, found);
    return found.profile[profile - 1].holds();
}

bool detect_profile(uint16_t type, const std::vector<const uint8_t *> &tlvs, uint8_t &profile,
                    uint8_t &mode, std::string &broken) {
    broken.clear();
    // 0xFF in both means no answer when row_of refuses the message. Past that point they take what
    // detect returns, even if it found no profile.
    profile = 0xFF;
    mode = 0xFF;
    const int8_t row = row_of(type, tlvs, broken);
    if (row < 0) return false;
    DetectionFindings found;
    const Detection d = detect(tally_of(tlvs), type, static_cast<size_t>(row), found);
    profile = d.profile;
    mode = d.mode;
    if (d.found) return true;
    // The WSC message's rules are those of its forms, whatever its row says.
    for (uint8_t p = 1; p <= 2; ++p) {
        if (type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
            form_lines(broken, p, found.form);
        } else {
            add_lines(broken, p, found.row);
        }
    }
    return false;
}

void judge(uint16_t type, const std::vector<const uint8_t *> &tlvs, Judgement &judgement,
           std::string &lines) {
    Judgement &j = judgement;
    j = Judgement{};
    lines.clear();
    j.rules = rules_of(type);
    // A type with only 1905.1 rules fails here too: both profiles stay unkept with a line each,
    // and its 1905.1 verdict still follows below.
    const int8_t row = row_of(type, tlvs, lines);
    if (row < 0) {
        // The same words under both profiles, as each profile's check gives them.
        j.ends[0] = lines.size();
        row_of(type, tlvs, lines);
        j.ends[1] = lines.size();
    } else {
        // Detection evaluates the WSC message's forms, and any other message's row, which
        // is all that both profiles' verdicts need.
        DetectionFindings found;
        const Detection d = detect(tally_of(tlvs), type, static_cast<size_t>(row), found);
        j.wsc_form = d.mode;
        for (uint8_t p = 1; p <= 2; ++p) {
            if (type == CMDU_TYPE_AP_AUTOCONFIGURATION_WSC) {
                j.kept[p - 1] =
                    found.form[0].profile[p - 1].holds() || found.form[1].profile[p - 1].holds();
                if (!j.kept[p - 1]) form_lines(lines, p, found.form);
            } else {
                j.kept[p - 1] = found.row.profile[p - 1].holds();
                add_lines(lines, p, found.row);
            }
            // The end is recorded even when nothing was added, so an empty verdict shows as two
            // equal ends: 40 bytes of lines for profile 1 and none after them give 40, 40, 40.
            j.ends[p - 1] = lines.size();
        }
    }
    // For other types kept[2] stays false and ends[2] equals ends[1], so a caller must look at
    // `rules` before taking that false for a broken rule.
    if (j.rules == CmduRules::ieee1905) j.kept[2] = check_1905(type, tlvs, lines);
    j.ends[2] = lines.size();
}

}  // namespace corvex::json
