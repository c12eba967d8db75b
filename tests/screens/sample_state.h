// A sample computed by the driver at input and output conditions, the state
// the result pages are shown for.
#pragma once

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "core/program_state.h"
#include "screens/screen_support.h"

namespace ventiq::screens_test {

struct SampleSetup {
  InputPair pair = 1;
  const char* co2Choice = "f";
  ConstantsChoice constantsChoice = 1;
  PhScale phScale = PhScale::Total;
  float tp = 0, tsi = 0;
};

// The start values of the program with the options of the setup, the two given
// values kept at their defaults (Enter at both prompts), computed by the driver.
inline ProgramState ComputedSample(const SampleSetup& setup) {
  ProgramState state;
  state.options.inputPair = setup.pair;
  state.options.co2Choice = setup.co2Choice;
  state.options.constantsChoice = setup.constantsChoice;
  state.options.phScale = setup.constantsChoice == 8 ? PhScale::Fresh : setup.phScale;
  if (setup.constantsChoice == 8) state.conditions.sal = 0;
  state.conditions.tp = setup.tp;
  state.conditions.tsi = setup.tsi;
  ScriptedConsole s({"", ""});
  EXPECT_TRUE(SolveAtInputConditions(s.console, state));
  SolveAtOutputConditions(s.console, state);
  EXPECT_EQ(s.backend.AnswersLeft(), 0u) << "both given values asked for";
  return state;
}

}  // namespace ventiq::screens_test
