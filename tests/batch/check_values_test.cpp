// Whole batch runs whose expected results come from an independent source:
// samples at S = 35, 25 deg C and 1 atm (input and output conditions alike),
// without phosphate and silicate, on the total scale with the constants of
// Roy et al, against the hand calculation of support/hand_calculation.h from
// the published check values of the fits. Each printed number must agree
// with it within the hand calculation's own margin and half a unit of its
// last printed digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch_test_support.h"
#include "support/hand_calculation.h"

namespace ventiq::testing {
namespace {

constexpr double kMicro = 1e-6;

// The expected values of one sample, in umol/kg-SW, uatm and pH.
struct Expected {
  double ta, tc, ph, fco2, hco3, co3;
};

// The hand calculation's values from the two given values of each pair.
Expected FromHand(InputPair pair, double given1, double given2) {
  const HandCalculation hand;
  double tc = 0, ph = 0;
  switch (pair) {
    case kPairTaPh:
      ph = given2;
      tc = hand.TcFromTaPh(given1 * kMicro, ph);
      break;
    case kPairTcPh:
      tc = given1 * kMicro;
      ph = given2;
      break;
    case kPairTcFco2:
      tc = given1 * kMicro;
      ph = hand.PhFromTcFco2(tc, given2 * kMicro);
      break;
    case kPairPhFco2:
      ph = given1;
      tc = hand.TcFromPhFco2(ph, given2 * kMicro);
      break;
    default: ADD_FAILURE() << "no closed form for pair " << pair;
  }
  return {hand.Ta(tc, ph) / kMicro, tc / kMicro, ph, hand.Fco2(tc, ph) / kMicro, hand.Hco3(tc, ph) / kMicro,
          hand.Co3(tc, ph) / kMicro};
}

// The margins of the hand calculation (see tests/sample/sample_test.cpp: the
// check values are printed to 4 decimals of ln K, and KW reaches the total
// scale by another route): 0.1 umol/kg-SW for TA, TC, HCO3 and CO3, 1.5e-4
// of fCO2, 0.0002 in pH; then half a unit of the last printed digit (0.1
// umol/kg-SW and uatm, 0.0001 in pH).
constexpr double kAmountMargin = 0.1 + 0.05;
constexpr double kPhMargin = 0.0002 + 0.00005;
double Fco2Margin(double fco2) { return 1.5e-4 * fco2 + 0.05; }

// Splits a line of the output file at its commas, each field trimmed.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    field.erase(0, field.find_first_not_of(' '));
    field.erase(field.find_last_not_of(' ') + 1);
    fields.push_back(field);
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

struct CheckCase {
  const char* fixture;
  InputPair pair;
};

class CheckValueRunTest : public ScratchDirectoryTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckValueRunTest, ResultsAgreeWithTheHandCalculation) {
  const CheckCase& c = GetParam();
  CopyFixture(std::string("batch/") + c.fixture, c.fixture);
  BatchRun run;
  run.state.options.inputPair = c.pair;
  run.state.options.constantsChoice = kRoy;
  run.state.options.phScale = PhScale::Total;
  SetupAnswers setup;
  setup.input = c.fixture;
  ASSERT_EQ(run.RunFile(setup), Outcome::Returned) << run.ScreenFromEnd();
  ASSERT_TRUE(run.TrapScreens().empty());

  const std::vector<std::string> lines =
      Lines(ReadFile(dir_ / (std::filesystem::path(c.fixture).stem().string() + ".out")));
  ASSERT_EQ(lines.size(), 3u + 3u);
  const std::vector<std::string> names = Fields(lines[2]);
  for (std::size_t i = 3; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const std::vector<std::string> fields = Fields(lines[i]);
    ASSERT_EQ(fields.size(), names.size());
    std::map<std::string, double> value;
    for (std::size_t k = 1; k < names.size(); ++k) value[names[k]] = std::strtod(fields[k].c_str(), nullptr);
    // The two given values follow the ID and the seven conditions.
    const Expected e = FromHand(c.pair, std::strtod(fields[8].c_str(), nullptr), std::strtod(fields[9].c_str(), nullptr));
    EXPECT_NEAR(value.at("TA"), e.ta, kAmountMargin);
    EXPECT_NEAR(value.at("TC"), e.tc, kAmountMargin);
    EXPECT_NEAR(value.at("pHinp"), e.ph, kPhMargin);
    EXPECT_NEAR(value.at("fCO2inp"), e.fco2, Fco2Margin(e.fco2));
    EXPECT_NEAR(value.at("HCO3inp"), e.hco3, kAmountMargin);
    EXPECT_NEAR(value.at("CO3inp"), e.co3, kAmountMargin);
    // Output conditions are the input conditions.
    EXPECT_NEAR(value.at("pHout"), e.ph, kPhMargin);
    EXPECT_NEAR(value.at("fCO2out"), e.fco2, Fco2Margin(e.fco2));
    EXPECT_NEAR(value.at("HCO3out"), e.hco3, kAmountMargin);
    EXPECT_NEAR(value.at("CO3out"), e.co3, kAmountMargin);
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, CheckValueRunTest,
                         ::testing::Values(CheckCase{"check_pair2.inp", kPairTaPh},
                                           CheckCase{"check_pair4.inp", kPairTcPh},
                                           CheckCase{"check_pair5.inp", kPairTcFco2},
                                           CheckCase{"check_pair6.inp", kPairPhFco2}),
                         [](const auto& info) { return "Pair" + std::to_string(info.param.pair); });

}  // namespace
}  // namespace ventiq::testing
