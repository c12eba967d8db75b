// What the computation of one batch record came to: its outcome, the
// conditions after the missing-value rules, the given values and, after a
// failure that came after the input solve, the two parameters solved.
#pragma once

#include <array>
#include <string>

#include "cli/batch_command.h"
#include "sample/impossible_values.h"

namespace ventiq::cli {

// Refused: a value no sample can have (sample/impossible_values.h), not computed.
enum class Outcome { Computed, NoSolution, GivenMissing, Refused, FailedBeforePair, FailedAfterPair };

struct Computation {
  Outcome outcome = Outcome::Computed;
  float flag = 0;
  int error = 0;
  ImpossibleValue refused = ImpossibleValue::None;
  SampleConditions conditions;  // after the missing-value rules
  float given1 = 0, given2 = 0;
  // The carbonate state right after the input solve: the two parameters
  // that the interactive run writes when a failure came after them.
  CarbonState justSolved;
};

// Whether the results of the record are written (in part at least).
bool ResultsWritten(const Computation& r);

// The record's values through the sample road on s.
Computation Compute(const BatchConfig& c, const std::array<float, kRecordNumbers>& values, SampleState& s);

// "TA -5 is below 0, ...; not computed", with the value as read.
std::string RefusedWarning(const BatchConfig& c, ImpossibleValue refused,
                           const std::array<float, kRecordNumbers>& values);

}  // namespace ventiq::cli
