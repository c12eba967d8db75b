// The one table of option names: every name as the README and the manual page
// list it, each name and number once, and the scale each constants choice
// implies.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <string_view>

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
  EXPECT_EQ(Joined(kPairNames), "1 ta-tc, 2 ta-ph, 3 ta-fco2, 4 tc-ph, 5 tc-fco2, 6 ph-fco2, ");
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
