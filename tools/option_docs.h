// What the option table tells people and shells: --help, the man page corvex(1) and the
// bash and zsh completions, each made from the same rows.
#pragma once

#include <optional>
#include <string>

#include "options.h"

namespace corvex::tool {

// The whole help, or only one command's part of it.
std::string help_text(std::optional<Command> only = std::nullopt);
// "corvex 1.1.0\n".
std::string version_text();

std::string man_page();
std::string bash_completion();
std::string zsh_completion();

}  // namespace corvex::tool
