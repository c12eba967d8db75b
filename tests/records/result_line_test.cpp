// The values of a result line as written: a sample the command line did not
// compute (an impossible given value) reaches them with NaN in its state, and
// they show it as it stands instead of raising an error of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "records/result_line.h"

namespace ventiq {
namespace {

TEST(ResultLine, ValuesNotComputedAreShownNotRaised) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const CarbonState notComputed{kNaN, kNaN, kNaN, kNaN, kNaN};
  SampleState s;
  s.fco2Out = s.pco2Out = s.phOut = kNaN;
  s.derivedIn.hco3 = s.derivedIn.co3 = s.derivedOut.hco3 = s.derivedOut.co3 = kNaN;
  for (InputPair pair = kPairTaTc; pair <= kLastPair; ++pair) {
    SampleOptions options;
    options.inputPair = pair;
    const PairFieldValues values = PairValues(options, notComputed);
    EXPECT_EQ(values.count, PairFieldCount(pair));
    for (const float value : values.Used()) EXPECT_TRUE(std::isnan(value)) << pair;
  }
  SampleOptions options;
  const std::array<float, 10> tail = TailValues(options, s);
  EXPECT_TRUE(std::isnan(tail[1]) && std::isnan(tail[6]) && std::isnan(tail[9]));
}

// Beyond the interactive program's six pairs the labels name the two given
// values, then those of TA, TC, pH and the gas value that the pair computes,
// each with its picture.
TEST(ResultLine, LabelsAndPicturesOfThePairsBeyondTheSix) {
  struct Case {
    InputPair pair;
    bool pco2;
    std::string_view labels, picture;
  } const cases[] = {
      {kPairTaCo2, false, "TA, CO2, TC, pHinp, fCO2inp, ", " ####.#, #.####, ####.#, "},
      {kPairTcHco3, false, "TC, HCO3, TA, pHinp, fCO2inp, ", " ####.#, #.####, ####.#, "},
      {kPairPhCo3, true, "pHinp, CO3, TA, TC, pCO2inp, ", " ####.#, ####.#, ####.#, "},
      {kPairFco2Hco3, true, "pCO2inp, HCO3, TA, TC, pHinp, ", " ####.#, ####.#, #.####, "},
      {kPairHco3Co3, false, "HCO3, CO3, TA, TC, pHinp, fCO2inp, ", " ####.#, ####.#, #.####, ####.#, "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PairLabels(c.pair, c.pco2), c.labels) << c.pair;
    EXPECT_EQ(PairPicture(c.pair), c.picture) << c.pair;
  }
  SampleOptions options;
  options.inputPair = kPairHco3Co3;
  const CarbonState state{0.0023f, 0.0021f, 8.05f, 0.0004f, 0.000401f};
  const PairFieldValues values = PairValues(options, state);
  ASSERT_EQ(values.count, 4);
  EXPECT_FLOAT_EQ(values.values[0], 2300);
  EXPECT_FLOAT_EQ(values.values[1], 2100);
  EXPECT_FLOAT_EQ(values.values[2], 8.05f);
  EXPECT_FLOAT_EQ(values.values[3], 400);
}

}  // namespace
}  // namespace ventiq
