// The report kinds behind make_report.
#pragma once

#include <memory>
#include <string>

#include "output.h"

namespace corvex::tool {

// A TLV's fields are shown or not as the Inspector was told.
std::unique_ptr<Report> make_text_report(Sink &sink);
std::unique_ptr<Report> make_json_report(Sink &sink);
// One message as the object of a JSON line, without the line break.
void append_message_json(std::string &out, const Inspection &inspection);
std::unique_ptr<Report> make_summary_report(Sink &sink, bool json);

}  // namespace corvex::tool
