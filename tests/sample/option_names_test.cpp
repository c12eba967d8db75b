// The one table of option names: every name as the README and the manual page
// list it, each name and number once, and the scale each constants choice
// implies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "sample/option_names.h"

namespace ventiq {
namespace {

template <std::size_t N>
std::string Joined(const std::array<OptionName, N>& table) {
  std::string text;
  for (const OptionName& entry : table) text += std::to_string(entry.value) + " " + std::string(entry.name) + ", ";
  return text;
}

TEST(OptionNames, EveryNameAndNumberAsDocumented) {
  EXPECT_EQ(Joined(kPairNames),
            "1 ta-tc, 2 ta-ph, 3 ta-fco2, 4 tc-ph, 5 tc-fco2, 6 ph-fco2, 7 ta-co2, 8 ta-hco3, 9 ta-co3, "
            "10 tc-co2, 11 tc-hco3, 12 tc-co3, 13 ph-co2, 14 ph-hco3, 15 ph-co3, 16 fco2-hco3, "
            "17 fco2-co3, 18 co2-hco3, 19 co2-co3, 20 hco3-co3, ");
  EXPECT_EQ(Joined(kConstantsChoiceNames),
            "1 roy, 2 goyet-poisson, 3 hansson, 4 mehrbach, 5 hansson-mehrbach, 6 geosecs, 7 peng, "
            "8 freshwater, 9 lueker, 10 millero2010, 11 waters2014, 12 sulpis2020, ");
  EXPECT_EQ(Joined(kKso4ChoiceNames), "1 dickson, 2 khoo, ");
  EXPECT_EQ(Joined(kBoronChoiceNames), "1 uppstrom, 2 lee, ");
  EXPECT_EQ(Joined(kKfChoiceNames), "1 dickson-riley, 2 perez-fraga, ");
  EXPECT_EQ(Joined(kSolverNames), "1 bracketed, 2 classic, ");
  std::string scales;
  for (const NamedScale& entry : kScaleNames) scales += std::string(entry.name) + " ";
  EXPECT_EQ(scales, "total seawater free nbs fresh ");
  EXPECT_EQ(kScaleNames[kNamedScales].scale, PhScale::Fresh) << "only the options' scales come first";
}

TEST(OptionNames, LookupsByNameAndByValue) {
  std::set<std::string_view> seen;
  for (const NamedScale& entry : kScaleNames) {
    EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
    EXPECT_EQ(NameOfScale(entry.scale), entry.name);
  }
  EXPECT_EQ(ScaleNamed("nbs"), PhScale::Nbs);
  EXPECT_EQ(ScaleNamed("fresh"), std::nullopt) << "no option chooses the freshwater scale";
  EXPECT_EQ(ScaleNamed("NBS"), std::nullopt) << "lookups are exact; the command line folds the case";
  for (const OptionName& entry : kConstantsChoiceNames) {
    EXPECT_EQ(ConstantsChoiceName(entry.value), entry.name);
    for (const char c : entry.name) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << entry.name;
  }
  EXPECT_EQ(ConstantsChoiceName(0), "");
  EXPECT_EQ(ConstantsChoiceName(kLastConstantsChoice + 1), "");
}

// A pair's name is its two given values, in the order they are given: the
// names and the kinds of the engine are one table each, and must agree.
TEST(OptionNames, EachPairIsNamedByItsGivenValues) {
  const auto nameOf = [](GivenKind kind) -> std::string_view {
    switch (kind) {
      case GivenKind::Ta: return "ta";
      case GivenKind::Tc: return "tc";
      case GivenKind::Ph: return "ph";
      case GivenKind::Gas: return "fco2";
      case GivenKind::Co2: return "co2";
      case GivenKind::Hco3: return "hco3";
      case GivenKind::Co3: return "co3";
    }
    return "";
  };
  std::set<std::pair<GivenKind, GivenKind>> kinds;
  for (const OptionName& entry : kPairNames) {
    const std::array<GivenKind, 2> given = GivenKindsOf(entry.value);
    EXPECT_EQ(std::string(nameOf(given[0])) + "-" + std::string(nameOf(given[1])), entry.name);
    EXPECT_EQ(PairName(entry.value), entry.name);
    EXPECT_EQ(PairOfKinds(given[1], given[0]), entry.value) << "either order names the pair";
    EXPECT_TRUE(kinds.insert({std::min(given[0], given[1]), std::max(given[0], given[1])}).second) << entry.name;
  }
  // Seven quantities make 21 pairs; CO2* with the gas value is one quantity twice.
  EXPECT_EQ(kinds.size(), 7u * 6u / 2u - 1u);
  EXPECT_EQ(PairOfKinds(GivenKind::Co2, GivenKind::Gas), std::nullopt);
  EXPECT_EQ(PairOfKinds(GivenKind::Ta, GivenKind::Ta), std::nullopt);
  EXPECT_EQ(PairName(0), "");
  EXPECT_EQ(PairName(kLastPair + 1), "");
}

TEST(OptionNames, ScaleImpliedByTheConstantsChoice) {
  for (ConstantsChoice choice = 1; choice <= kLastConstantsChoice; ++choice) {
    std::optional<PhScale> expected;
    if (choice == 6 || choice == 7) expected = PhScale::Nbs;   // GEOSECS, Peng et al: defined on NBS
    if (choice == 8) expected = PhScale::Fresh;                // fresh water: a scale of its own
    EXPECT_EQ(ScaleImpliedBy(choice), expected) << choice;
  }
}

}  // namespace
}  // namespace ventiq
