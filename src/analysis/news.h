// What a live analysis says as it happens: one line for each thing worth knowing at once
// (a request whose timeout passed, a change of the map, a contradiction), with the packet
// that showed it. Filled only when someone reads it.
#pragma once

#include <string>
#include <vector>

#include "analysis/message.h"

namespace corvex::analysis {

struct NewsItem {
    Seen seen;
    std::string text;
};
using News = std::vector<NewsItem>;

}  // namespace corvex::analysis
