// The values of a result line as written: a sample the command line did not
// compute (an impossible given value) reaches them with NaN in its state, and
// they show it as it stands instead of raising an error of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "records/result_line.h"

namespace ventiq {
namespace {

TEST(ResultLine, ValuesNotComputedAreShownNotRaised) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const CarbonState notComputed{kNaN, kNaN, kNaN, kNaN, kNaN};
  SampleState s;
  s.fco2Out = s.pco2Out = s.phOut = kNaN;
  s.derivedIn.hco3 = s.derivedIn.co3 = s.derivedOut.hco3 = s.derivedOut.co3 = kNaN;
  for (InputPair pair = kPairTaTc; pair <= kPairPhFco2; ++pair) {
    SampleOptions options;
    options.inputPair = pair;
    const PairFieldValues values = PairValues(options, notComputed);
    for (const float value : values.Used()) EXPECT_TRUE(std::isnan(value)) << pair;
  }
  SampleOptions options;
  const std::array<float, 10> tail = TailValues(options, s);
  EXPECT_TRUE(std::isnan(tail[1]) && std::isnan(tail[6]) && std::isnan(tail[9]));
}

}  // namespace
}  // namespace ventiq
