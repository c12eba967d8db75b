// A console on the scripted backend, and the rows of its screen as tests read them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/scripted_backend.h"
#include "console/console.h"

namespace ventiq::testing {

struct ScriptedConsole {
  explicit ScriptedConsole(std::vector<std::string> answers) : backend(std::move(answers)) {}
  ScriptedBackend backend;
  Console console{backend};

  // The screen as it stood when answer number `wait` (from 0) was asked for.
  const ScreenModel& AtWait(std::size_t wait) const { return backend.Snapshots().at(wait); }
};

// A row without its trailing blanks.
inline std::string Row(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace ventiq::testing
