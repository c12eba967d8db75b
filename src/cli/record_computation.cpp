/*
 * Takes the numbers of one batch record through the missing-value rules, the test for impossible
 * values and the sample road, in that order, and records where it ended. The solved state goes
 * into the caller's SampleState, while the Computation says how far that state was brought.
 */
#include "cli/record_computation.h"

#include "base/run_error.h"
#include "records/result_line.h"

namespace ventiq::cli {

bool ResultsWritten(const Computation& r) {
  return r.outcome == Outcome::Computed || r.outcome == Outcome::FailedAfterPair;
}

Computation Compute(const BatchConfig& c, const std::array<float, kRecordNumbers>& values, SampleState& s) {
  Computation result;
  SampleConditions conditions = ConditionsAsRead(values);
  try {
    ApplyMissingValueRules(conditions, c.mvd, result.flag);
  } catch (const RunError& error) {
    // This return comes before the conditions and given values are copied, so both keep their
    // defaults in the result.
    result.outcome = Outcome::FailedBeforePair;
    result.error = error.code();
    result.flag = c.mvd;
    return result;
  }
  const float given1 = values[kGiven1], given2 = values[kGiven2];
  result.conditions = conditions;
  result.given1 = given1;
  result.given2 = given2;
  // Has to precede the test for impossible values: a negative missing-value mark such as -999
  // could otherwise be refused as a value below 0.
  if (given1 == c.mvd || given2 == c.mvd) {
    result.outcome = Outcome::GivenMissing;
    result.flag = c.mvd;
    return result;
  }
  result.refused = ImpossibleInput(c.options, conditions, given1, given2);
  if (result.refused != ImpossibleValue::None) {
    result.outcome = Outcome::Refused;
    result.flag = c.mvd;
    return result;
  }
  // Set by the callback after the input solve, so the catch below can tell on which side of it a
  // run error fell.
  bool inputSolved = false;
  const auto given = [&] { TakeGivenValues(c.options, s, given1, given2); };
  const auto afterInputSolve = [&] {
    inputSolved = true;
    result.justSolved = JustSolved(s);
  };
  try {
    if (RunSampleRoad(c.options, conditions, s, given, afterInputSolve) == SampleOutcome::NoSolution) {
      result.outcome = Outcome::NoSolution;
    }
  } catch (const RunError& error) {
    result.error = error.code();
    result.flag = c.mvd;
    result.outcome = inputSolved ? Outcome::FailedAfterPair : Outcome::FailedBeforePair;
  }
  return result;
}

std::string RefusedWarning(const BatchConfig& c, ImpossibleValue refused,
                           const std::array<float, kRecordNumbers>& values) {
  const std::string_view name = ImpossibleValueName(refused);
  std::string text(name);
  for (std::size_t k = 0; k < kRecordNumbers; ++k) {
    // The value is found again by its name; without a match the warning carries no number.
    if (NumberName(k, c.options.inputPair, c.options.pco2Given) == name) {
      text += ' ';
      FormatCompact(text, values[k]);
      break;
    }
  }
  return text + " is below 0, which no sample can have; not computed";
}

}  // namespace ventiq::cli
