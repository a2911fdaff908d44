// The C interface of the analysis, exported by libcorvex-json.
#include "corvex/analysis.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "analysis/analysis.h"
#include "analysis/huge_pages.h"
#include "analysis/json_writer.h"

#define CORVEX_ANALYSIS_API extern "C" __attribute__((visibility("default")))

// Gives C callers an opaque handle, so that no C++ type crosses the interface.
struct corvex_analysis {
    explicit corvex_analysis(const corvex::analysis::Settings &settings) : analysis(settings) {}
    corvex::analysis::Analysis analysis;
};

namespace {

using namespace corvex::analysis;

// Copies the text with its terminating zero into storage the caller receives. An empty text still
// gives a valid one-byte string; null means that the allocation failed.
char *handed_out(const std::string &text) {
    auto *out = static_cast<char *>(allocate_huge(text.size() + 1));
    if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

Micros micros(int64_t seconds, uint32_t microseconds) {
    return seconds * kSecond + microseconds;
}

}  // namespace

// Null options mean all defaults, and a zero timeout, gone_after or kept leaves its default in
// place. The map time has its own flag, map_at_set, because 0 is a usable time. Returns null when
// there is no memory for the handle.
CORVEX_ANALYSIS_API corvex_analysis *corvex_analysis_new(const corvex_analysis_options *options) {
    Settings settings;
    if (options != nullptr) {
        if (options->timeout_us != 0) settings.timeout = static_cast<Micros>(options->timeout_us);
        if (options->gone_after_us != 0) {
            settings.gone_after = static_cast<Micros>(options->gone_after_us);
        }
        if (options->map_at_set) {
            settings.map_at = options->map_at_us;
            settings.map_at_relative = options->map_at_relative;
        }
        if (options->kept != 0) settings.kept = options->kept;
        settings.news = options->news;
    }
    return new (std::nothrow) corvex_analysis(settings);
}

CORVEX_ANALYSIS_API void corvex_analysis_free(corvex_analysis *analysis) {
    delete analysis;
}

CORVEX_ANALYSIS_API bool corvex_analysis_add(corvex_analysis *analysis,
                                             const corvex_analysis_message *message) {
    // Analysis::add drops messages after the finish without a word; checking here lets the caller
    // learn of it through the result.
    if (analysis == nullptr || message == nullptr || analysis->analysis.finished()) return false;
    // A null pointer with size 0 is accepted as a message without TLVs.
    if (message->tlvs == nullptr && message->tlvs_size != 0) return false;
    Message m;
    m.seen = {message->packet, micros(message->seconds, message->microseconds)};
    // A null address leaves the field of the message at its default.
    if (message->source != nullptr) m.source = mac_of(message->source);
    if (message->destination != nullptr) m.destination = mac_of(message->destination);
    m.type = message->type;
    m.mid = message->mid;
    if (message->tlvs != nullptr) m.tlvs = {message->tlvs, message->tlvs_size};
    analysis->analysis.add(m);
    return true;
}

CORVEX_ANALYSIS_API void corvex_analysis_advance(corvex_analysis *analysis, int64_t seconds,
                                                 uint32_t microseconds) {
    if (analysis != nullptr) analysis->analysis.advance(micros(seconds, microseconds));
}

CORVEX_ANALYSIS_API void corvex_analysis_finish(corvex_analysis *analysis) {
    if (analysis != nullptr) analysis->analysis.finish();
}

CORVEX_ANALYSIS_API bool corvex_analysis_problems(const corvex_analysis *analysis) {
    return analysis != nullptr && analysis->analysis.problems();
}

// Writes one line per item and empties the list, so each item is handed out once. With no news the
// result is an empty string, while null stands for a null handle or a failed allocation.
CORVEX_ANALYSIS_API char *corvex_analysis_news(corvex_analysis *analysis) {
    if (analysis == nullptr) return nullptr;
    std::string out;
    for (const NewsItem &item : analysis->analysis.take_news()) {
        out += "packet " + std::to_string(item.seen.packet) + ' ';
        append_time(out, item.seen.time);
        out += ": " + item.text + '\n';
    }
    return handed_out(out);
}

CORVEX_ANALYSIS_API char *corvex_analysis_json(const corvex_analysis *analysis, unsigned parts) {
    if (analysis == nullptr) return nullptr;
    HandedText out;
    // The mask drops bits that name no part: 9 becomes 1, the conversations alone.
    write_json(out, analysis->analysis, parts & kAllParts);
    return out.release();
}

CORVEX_ANALYSIS_API char *corvex_analysis_text(const corvex_analysis *analysis, unsigned parts) {
    if (analysis == nullptr) return nullptr;
    HandedText out;
    write_text(out, analysis->analysis, parts & kAllParts);
    return out.release();
}

CORVEX_ANALYSIS_API char *corvex_analysis_dot(const corvex_analysis *analysis) {
    if (analysis == nullptr) return nullptr;
    std::string out;
    // write_dot fills a std::string rather than a HandedText, so the result has to be copied by
    // handed_out.
    write_dot(out, analysis->analysis);
    return handed_out(out);
}
