// The rows of a screen as text, for tests that compare what a screen shows.
#pragma once

#include <string>

#include "console/console.h"

namespace ventiq::testing {

// Rows from..to of a screen, trailing blanks removed, each followed by '\n'.
inline std::string Rows(const ScreenModel& screen, int from, int to) {
  std::string text;
  for (int row = from; row <= to; ++row) {
    std::string line = screen.RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

}  // namespace ventiq::testing
