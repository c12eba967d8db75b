// A refused command line in the user's words: one line that names the
// option, the value given and what is allowed, in place of the parser's own
// texts (the sets of its value checks, "The following arguments were not
// expected: ...").
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace ventiq::cli {

// The line for a parse error of app (not --help or --version), without the
// command's name in front and without a line end.
std::string RefusalText(const CLI::App& app, const CLI::ParseError& error);

}  // namespace ventiq::cli
