/*
 * Narrows the bounded parser's outcome to a yes or no.
 */
#include "json/document.h"

namespace corvex::json {

bool parse(const char *text, size_t size, Json &out, std::string &error) {
    return parse_bounded(text, size, out, error) == Parsed::document;
}

}  // namespace corvex::json
