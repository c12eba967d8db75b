// Shared pieces of the batch tests: a batch run driven by scripted answers,
// and the scratch directory and file helpers of support/file_test_support.h.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/file_test_support.h"
#include "support/screen_rows.h"
#include "support/scripted_backend.h"
#include "batch/batch.h"
#include "console/console.h"
#include "core/control.h"
#include "core/program_state.h"

namespace ventiq::testing {

// The date of the first header line replaced by a fixed text.
inline std::string MaskDate(const std::string& output) {
  static const std::regex date(R"( on \d\d-\d\d-\d\d\d\d\r\n)");
  return std::regex_replace(output, date, " on MM-DD-YYYY\r\n", std::regex_constants::format_first_only);
}

// The lines of a CR LF text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The answers of the set-up dialog; empty means <enter>.
struct SetupAnswers {
  std::string input;
  std::string output;
  std::string headerLines;
  std::string idFields;
  std::string mvd;
  std::string flag;
};

inline std::vector<std::string> DialogAnswers(const SetupAnswers& setup) {
  return {setup.input, setup.output, setup.headerLines, setup.idFields, setup.mvd, setup.flag, "Y"};
}

// How a scripted batch branch ended.
enum class Outcome { Returned, Restarted, Ended, AnswersRanOut };

struct BatchRun {
  ScriptedBackend backend;
  Console console{backend};
  ProgramState state;

  BatchRun() { state.options.inputMode = "YES"; }

  Outcome Run(const std::vector<std::string>& answers) {
    for (const std::string& answer : answers) backend.AddAnswer(answer);
    return OutcomeOf([&] { RunBatchBranch(console, state); });
  }

  // Runs body and tells how it ended: returned, or left through the trap's
  // restart or end, or with the scripted answers used up.
  template <class Body>
  static Outcome OutcomeOf(Body&& body) {
    try {
      body();
      return Outcome::Returned;
    } catch (const RestartMainLoop&) {
      return Outcome::Restarted;
    } catch (const EndProgram&) {
      return Outcome::Ended;
    } catch (const InputExhausted&) {
      return Outcome::AnswersRanOut;
    }
  }

  // The dialog, then the answers that follow it: by default <enter> to end
  // the extra header lines and "y" at the end-of-batch question.
  Outcome RunFile(const SetupAnswers& setup, const std::vector<std::string>& rest = {"", "y"}) {
    std::vector<std::string> answers = DialogAnswers(setup);
    answers.insert(answers.end(), rest.begin(), rest.end());
    return Run(answers);
  }

  // The screen at the n-th answer from the end (0: the last one asked for).
  std::string ScreenFromEnd(std::size_t n = 0) const {
    const auto& snapshots = backend.Snapshots();
    return snapshots.size() > n ? snapshots[snapshots.size() - 1 - n].Text() : std::string();
  }
  // Every screen that asked for the trap's answer.
  std::vector<ScreenModel> TrapScreens() const {
    std::vector<ScreenModel> screens;
    for (const ScreenModel& screen : backend.Snapshots()) {
      if (screen.RowText(24).starts_with("Choose <enter> to restart")) screens.push_back(screen);
    }
    return screens;
  }
};

}  // namespace ventiq::testing
