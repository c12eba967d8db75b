// A console on the scripted backend and the rows of its screen, for the tests
// of the single-input screens.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/scripted_backend.h"
#include "console/console.h"

namespace ventiq::screens_test {

struct ScriptedConsole {
  explicit ScriptedConsole(std::vector<std::string> answers = {}) : backend(std::move(answers)) {}
  ScriptedBackend backend;
  Console console{backend};

  // The screen as it stood when answer number `wait` (from 0) was asked for.
  const ScreenModel& AtWait(std::size_t wait) const { return backend.Snapshots().at(wait); }
  const ScreenModel& Now() const { return console.Screen(); }
};

// A row without its trailing blanks.
inline std::string Row(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Rows first .. first + expected.size() - 1 must read as expected.
inline void ExpectRows(const ScreenModel& screen, int first, const std::vector<std::string>& expected,
                       const char* where) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int row = first + static_cast<int>(i);
    EXPECT_EQ(Row(screen, row), expected[i]) << where << ", row " << row;
  }
}

}  // namespace ventiq::screens_test
