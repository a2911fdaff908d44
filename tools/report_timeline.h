// The analysis's list of messages turned into columns for the page: a hundred thousand
// objects with their keys written out take the browser several times longer to read than
// the same facts as a few arrays of numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvex::tool {

// `analysis` is the analysis's JSON report. Returns it without conversations.messages, and
// in `timeline` those messages as one object of columns, entry i of each for message i:
//   "lanes": [[source, destination, type, name]] (name "" when unnamed; a MAC may be null)
//   "lane", "packet", "mid": numbers; "at": microseconds since the first message
//   "role": index into "roles"; "outcome": index into "outcomes" (0: none)
//   "reply", "answers", "resends": packets (0: none); "reply_time": seconds or null
// Nothing when the report is not what the analysis writes.
std::optional<std::string> split_timeline(std::string_view analysis, std::string &timeline);

}  // namespace corvex::tool
