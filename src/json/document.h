// The parsed form of a JSON text. Parsing is the JSON library's job; this library is built
// without exceptions, so syntax errors come back as a message.
#pragma once

#ifndef JSON_NOEXCEPTION
#define JSON_NOEXCEPTION
#endif
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

#include "bounded_json.h"

namespace corvex::json {

using Json = nlohmann::json;

// The document in [text, text + size), or false with `error` saying where it is malformed
// or nested deeper than kMostNesting levels.
bool parse(const char *text, size_t size, Json &out, std::string &error);

}  // namespace corvex::json
