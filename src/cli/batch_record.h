// The pieces of a batch record's line that the header shares.
#pragma once

#include <string_view>

#include "cli/batch_command.h"

namespace ventiq::cli {

// CR LF for classic and for csv with --crlf, else LF.
std::string_view LineEndOf(const BatchConfig& c);

}  // namespace ventiq::cli
