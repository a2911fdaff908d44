#include "json/document.h"

namespace corvex::json {
namespace {

// The library's own document builder, which takes its syntax errors as a message instead of
// throwing them.
class Builder : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    explicit Builder(Json &out) : json_sax_dom_parser(out, false) {}

    bool parse_error(size_t, const std::string &, const nlohmann::detail::exception &e) {
        error = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." without
        // the library's bracketed tag.
        if (const size_t tag = error.find("] "); tag != std::string::npos) error.erase(0, tag + 2);
        return false;
    }

    std::string error;
};

}  // namespace

bool parse(const char *text, size_t size, Json &out, std::string &error) {
    Builder builder(out);
    const bool parsed = Json::sax_parse(text, text + size, &builder) && builder.error.empty();
    if (!parsed) error = builder.error.empty() ? "not a JSON text" : builder.error;
    return parsed;
}

}  // namespace corvex::json
