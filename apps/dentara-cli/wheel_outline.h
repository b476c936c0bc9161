// dentara-cli outline for the wheels of chain and belt drives: sprockets and pulleys. The
// outline command (outline.cpp) has checked that only their options were given.
#pragma once

#include "apps/dentara-cli/runner.h"

namespace dentara::cli {

int runSprocketOutline(Call& call);
int runPulleyOutline(Call& call);

}  // namespace dentara::cli
