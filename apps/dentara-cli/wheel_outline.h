// dentara-cli outline for the wheels of chain and belt drives: sprockets and pulleys.
#pragma once

#include <iosfwd>
#include <string>

#include "apps/dentara-cli/commands.h"

namespace dentara::cli {

// `kind` is "sprocket" or "pulley"; args are the whole option list of the outline command.
int runWheelOutline(const std::string& kind, const Args& args, std::ostream& out, std::ostream& err);

}  // namespace dentara::cli
