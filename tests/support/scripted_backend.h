// The scripted console backend, a test double: answers come from a list and
// every screen the program waits on is kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace ventiq {

// A backend for tests: answers come from a list; when they run out, EditLine
// ends the input (InputExhausted). Keeps a copy of the screen at every wait.
class ScriptedBackend : public ConsoleBackend {
 public:
  explicit ScriptedBackend(std::vector<std::string> answers = {});
  void AddAnswer(std::string answer);

  void Show(const ScreenModel& screen, bool waitingForKey) override;
  std::optional<std::string> EditLine(ScreenModel& screen) override;
  void Bell() override { ++bells_; }
  void DiscardPendingKeys() override {}
  void Pause(int seconds) override { pauses_.push_back(seconds); }

  int BellCount() const { return bells_; }
  const std::vector<int>& Pauses() const { return pauses_; }
  // The screen as it stood each time an answer was asked for.
  const std::vector<ScreenModel>& Snapshots() const { return snapshots_; }
  std::size_t AnswersLeft() const { return answers_.size() - next_; }

 private:
  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  int bells_ = 0;
  std::vector<int> pauses_;
  std::vector<ScreenModel> snapshots_;
};

}  // namespace ventiq
