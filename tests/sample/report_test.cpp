// The report of a computed sample takes the pH-scale page's values from the
// tables the computation kept; they must be those the page computes again.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "sample/report.h"
#include "sample/sample.h"

namespace ventiq {
namespace {

// Equality here is of bits, so 0.0f and -0.0f differ although == would call them equal. Two NaNs
// match whatever their payloads.
bool SameSingle(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

TEST(ReportSample, KeptTablesGiveThePageValuesBitForBit) {
  // Given values per pair, as a batch record holds them.
  const float given[7][2] = {{0, 0}, {2300, 2100}, {2300, 8.0f}, {2300, 400}, {2100, 8.0f}, {2100, 400}, {8.0f, 400}};
  const PhScale scales[] = {PhScale::Total, PhScale::Seawater, PhScale::Free, PhScale::Nbs};
  SampleConditions c;
  c.sal = 34.2f;
  c.tp = 1.5e-6f;
  c.tsi = 12e-6f;
  c.tempIn = 18.5f;
  c.presIn = 250;
  c.tempOut = 2.5f;
  c.presOut = 4000;
  for (ConstantsChoice choice = kRoy; choice <= kLastConstantsChoice; ++choice) {
    // The pair number is itself the row index into the given values: pairs 1 to 6 read rows 1 to
    // 6, and row 0 only fills the place.
    for (InputPair pair = kPairTaTc; pair <= kPairPhFco2; ++pair) {
      for (const PhScale scale : scales) {
        SampleOptions o;
        o.constantsChoice = choice;
        o.inputPair = pair;
        o.phScale = choice == kFreshwater ? PhScale::Fresh : scale;
        // True for pairs 2, 4 and 6. Of these only pair 6 has a gas value, so its 400 is taken as
        // pCO2, while pairs 3 and 5 take theirs as fCO2.
        o.pco2Given = pair % 2 == 0;
        SampleConditions conditions = c;
        if (choice == kFreshwater) conditions.sal = 0;
        SampleState s;
        if (ComputeSample(o, conditions, given[pair][0], given[pair][1], s) != SampleOutcome::Computed) continue;
        ASSERT_TRUE(s.caches.inputTables.kept);
        SampleState again = s;
        // Clearing the flag on a copy makes the report compute the tables again, while both
        // reports start from the same results.
        again.caches.inputTables.kept = false;
        const SampleReport kept = ReportSample(o, s);
        const SampleReport recomputed = ReportSample(o, again);
        for (const ReportQuantity& q : kReportQuantities) {
          SCOPED_TRACE(std::string(q.name) + " choice " + std::to_string(choice) + " pair " + std::to_string(pair));
          EXPECT_TRUE(SameSingle(kept.in.*q.member, recomputed.in.*q.member));
          EXPECT_TRUE(SameSingle(kept.out.*q.member, recomputed.out.*q.member));
        }
      }
    }
  }
}

TEST(ReportSample, AFailedComputationKeepsNoTables) {
  SampleOptions o;
  o.constantsChoice = kGeosecs;
  SampleConditions c;
  c.sal = 0;  // ln of salinity 0: run error 5
  SampleState s;
  // Set beforehand so that the last check proves the failing computation cleared the flag, not
  // that it merely started out false.
  s.caches.inputTables.kept = true;
  EXPECT_THROW(ComputeSample(o, c, 2300, 2100, s), RunError);
  EXPECT_FALSE(s.caches.inputTables.kept);
}

}  // namespace
}  // namespace ventiq
