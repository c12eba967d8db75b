// The in-process backend for tests: answers from a list, screen copies kept.
#include "support/scripted_backend.h"

namespace ventiq {

ScriptedBackend::ScriptedBackend(std::vector<std::string> answers) : answers_(std::move(answers)) {}

void ScriptedBackend::AddAnswer(std::string answer) { answers_.push_back(std::move(answer)); }

void ScriptedBackend::Show(const ScreenModel& screen, bool waitingForKey) {
  (void)screen;
  (void)waitingForKey;
}

std::optional<std::string> ScriptedBackend::EditLine(ScreenModel& screen) {
  snapshots_.push_back(screen);
  if (next_ >= answers_.size()) return std::nullopt;
  std::string answer = answers_[next_++];
  screen.Write(answer);
  return answer;
}

}  // namespace ventiq
