#include "report_page.h"

#include "report_fields.h"

namespace corvex::tool {
namespace {

// JSON text that no HTML parser ends early: '<' only ever stands inside a string, where
// its escape reads the same.
void append_script_safe(std::string &out, std::string_view json) {
    for (const char c : json) {
        if (c == '<') {
            out += "\\u003c";
        } else {
            out += c;
        }
    }
}

void append_html_text(std::string &out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace

bool report_page(std::string_view title, std::string_view data, std::string_view fields,
                 bool fields_packed, std::string &page) {
    // A small capture's data stays readable in the page; a large one's is packed, which
    // the browser unpacks faster than it parses the text.
    const bool packed = data.size() > kPlainDataSize;
    std::string packed_data;
    if (packed && !append_packed(packed_data, data)) return false;
    page.clear();
    page.reserve(kReportTemplate.size() + kReportStyle.size() + kReportScript.size() + data.size() +
                 data.size() / 16 + fields.size() + title.size());
    std::string_view rest = kReportTemplate;
    // Every marker is "@NAME@"; an '@' that starts none stays as it is.
    while (!rest.empty()) {
        const size_t at = rest.find('@');
        if (at == std::string_view::npos) {
            page += rest;
            break;
        }
        page += rest.substr(0, at);
        rest.remove_prefix(at);
        const size_t end = rest.find('@', 1);
        const std::string_view marker =
            end == std::string_view::npos ? rest : rest.substr(0, end + 1);
        if (marker == "@TITLE@") {
            append_html_text(page, title);
        } else if (marker == "@STYLE@") {
            page += kReportStyle;
        } else if (marker == "@SCRIPT@") {
            page += kReportScript;
        } else if (marker == "@DATA_ENCODING@") {
            page += packed ? "deflate" : "json";
        } else if (marker == "@DATA@") {
            if (packed) {
                page += packed_data;
            } else {
                append_script_safe(page, data);
            }
        } else if (marker == "@FIELDS_ENCODING@") {
            page += fields_packed ? "deflate" : "json-lines";
        } else if (marker == "@FIELDS@") {
            append_script_safe(page, fields);
        } else {
            page += '@';
            rest.remove_prefix(1);
            continue;
        }
        rest.remove_prefix(marker.size());
    }
    return true;
}

}  // namespace corvex::tool
