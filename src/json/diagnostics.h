// In this library the codec's diagnostics are collected, not printed: each thread keeps
// the lines reported since it last took them.
#pragma once

#include <string>

namespace corvex::json {

// The lines reported on this thread since the last call, without their "[routine:line]"
// prefixes; the collection starts empty again.
std::string take_diagnostics();

}  // namespace corvex::json
