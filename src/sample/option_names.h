// The names of the options, one table for every front end: the command line
// (--pair, --root, --constants, --kso4, --scale, --boron, --kf, --solver), the JSON of
// `ventiq sample` and the Python module (which takes them from here through
// its compiled part); and the one rule by which a constants choice implies
// its pH scale, which the interactive chooser, the command line and the
// module all follow. Names are lower case; a lookup by name is exact.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "chemistry/chemistry.h"
#include "sample/sample.h"

namespace ventiq {

struct OptionName {
  std::int16_t value;
  std::string_view name;
};

// The pairs by the names of their two given values ("fco2" stands for the
// gas value, fCO2 or pCO2 by the option).
inline constexpr std::array<OptionName, kLastPair> kPairNames = {{
    {kPairTaTc, "ta-tc"},
    {kPairTaPh, "ta-ph"},
    {kPairTaFco2, "ta-fco2"},
    {kPairTcPh, "tc-ph"},
    {kPairTcFco2, "tc-fco2"},
    {kPairPhFco2, "ph-fco2"},
    {kPairTaCo2, "ta-co2"},
    {kPairTaHco3, "ta-hco3"},
    {kPairTaCo3, "ta-co3"},
    {kPairTcCo2, "tc-co2"},
    {kPairTcHco3, "tc-hco3"},
    {kPairTcCo3, "tc-co3"},
    {kPairPhCo2, "ph-co2"},
    {kPairPhHco3, "ph-hco3"},
    {kPairPhCo3, "ph-co3"},
    {kPairFco2Hco3, "fco2-hco3"},
    {kPairFco2Co3, "fco2-co3"},
    {kPairCo2Hco3, "co2-hco3"},
    {kPairCo2Co3, "co2-co3"},
    {kPairHco3Co3, "hco3-co3"},
}};
// The solution a pair with two takes (--root, root=): the one of higher or
// of lower pH.
struct NamedRoot {
  RootChoice root;
  std::string_view name;
};
inline constexpr std::array<NamedRoot, 2> kRootNames = {{
    {RootChoice::High, "high"},
    {RootChoice::Low, "low"},
}};

// The name of a pair ("ta-tc" ... "hco3-co3"); "" for a number that is none.
constexpr std::string_view PairName(InputPair pair) {
  for (const OptionName& entry : kPairNames) {
    if (entry.value == pair) return entry.name;
  }
  return "";
}
inline constexpr std::array<OptionName, 12> kConstantsChoiceNames = {{
    {kRoy, "roy"},
    {kGoyetPoisson, "goyet-poisson"},
    {kHansson, "hansson"},
    {kMehrbach, "mehrbach"},
    {kHanssonMehrbach, "hansson-mehrbach"},
    {kGeosecs, "geosecs"},
    {kPeng, "peng"},
    {kFreshwater, "freshwater"},
    {kLueker2000, "lueker"},
    {kMillero2010, "millero2010"},
    {kWaters2014, "waters2014"},
    {kSulpis2020, "sulpis2020"},
}};
inline constexpr std::array<OptionName, 2> kKso4ChoiceNames = {{
    {kKso4Dickson, "dickson"},
    {kKso4Khoo, "khoo"},
}};
inline constexpr std::array<OptionName, 2> kBoronChoiceNames = {{
    {kBoronUppstrom, "uppstrom"},
    {kBoronLee, "lee"},
}};
inline constexpr std::array<OptionName, 2> kKfChoiceNames = {{
    {kKfDicksonRiley, "dickson-riley"},
    {kKfPerezFraga, "perez-fraga"},
}};
// bracketed: Newton's iteration, then the bracketed root finder for a solve
// it does not finish; classic: the interactive program's iteration alone.
inline constexpr std::array<OptionName, 2> kSolverNames = {{
    {kSolverBracketed, "bracketed"},
    {kSolverClassic, "classic"},
}};

// The pH scales by name, in the order of their numbers in the Python module
// (0 to 4). The first kNamedScales are the ones an option chooses; the last
// is the freshwater constants' own scale, which only that choice implies.
struct NamedScale {
  PhScale scale;
  std::string_view name;
};
inline constexpr std::array<NamedScale, 5> kScaleNames = {{
    {PhScale::Total, "total"},
    {PhScale::Seawater, "seawater"},
    {PhScale::Free, "free"},
    {PhScale::Nbs, "nbs"},
    {PhScale::Fresh, "fresh"},
}};
inline constexpr std::size_t kNamedScales = 4;

// The name of a scale ("total" ... "fresh").
constexpr std::string_view NameOfScale(PhScale scale) {
  for (const NamedScale& entry : kScaleNames) {
    if (entry.scale == scale) return entry.name;
  }
  return "";
}

// A scale an option may name; nullopt for any other text.
constexpr std::optional<PhScale> ScaleNamed(std::string_view name) {
  for (std::size_t i = 0; i < kNamedScales; ++i) {
    if (kScaleNames[i].name == name) return kScaleNames[i].scale;
  }
  return std::nullopt;
}

// The name of a constants choice; "" for a number that is none.
constexpr std::string_view ConstantsChoiceName(ConstantsChoice choice) {
  for (const OptionName& entry : kConstantsChoiceNames) {
    if (entry.value == choice) return entry.name;
  }
  return "";
}

// The pH scale a constants choice implies: the freshwater constants have a
// scale of their own, and GEOSECS and Peng et al are defined on the NBS
// scale. nullopt for the other choices, which take the scale chosen.
constexpr std::optional<PhScale> ScaleImpliedBy(ConstantsChoice choice) {
  if (choice == kFreshwater) return PhScale::Fresh;
  if (UsesGeosecsSet(choice)) return PhScale::Nbs;
  return std::nullopt;
}

}  // namespace ventiq
