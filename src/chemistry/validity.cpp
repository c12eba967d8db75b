// The salinity and temperature ranges over which the fits the engine uses
// were published.
#include <limits>
#include <optional>
#include <string_view>

#include "chemistry/chemistry.h"

namespace ventiq {
namespace {

constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// K1 and K2, indexed by constants choice - 1. The refits of Dickson and
// Millero (1987) are given for t 2 to 35 deg C and S 20 to 40; GEOSECS and
// Peng et al evaluate the Mehrbach et al (1973) data, measured over S 19 to 43
// and t 2 to 35; the freshwater constants are pure-water fits (S 0) over the
// 0 to 50 deg C of Harned and Davis (1943) and Harned and Scholes (1941).
constexpr std::array<FitValidity, 12> kCarbonicRanges = {{
    {"K1 K2 Roy et al (1993)", 5, 45, 0, 45},
    {"K1 K2 Goyet and Poisson (1989)", 10, 50, -1, 40},
    {"K1 K2 Hansson refit by Dickson and Millero (1987)", 20, 40, 2, 35},
    {"K1 K2 Mehrbach refit by Dickson and Millero (1987)", 20, 40, 2, 35},
    {"K1 K2 Hansson and Mehrbach refit by Dickson and Millero (1987)", 20, 40, 2, 35},
    {"K1 K2 GEOSECS (Mehrbach et al 1973)", 19, 43, 2, 35},
    {"K1 K2 Peng et al (Mehrbach et al 1973)", 19, 43, 2, 35},
    {"K1 K2 freshwater (Millero 1979)", 0, 0, 0, 50},
    {"K1 K2 Lueker et al (2000)", 19, 43, 2, 35},
    {"K1 K2 Millero (2010)", 1, 50, 0, 50},
    {"K1 K2 Waters, Millero and Woosley (2014)", 1, 50, 0, 50},
    {"K1 K2 Sulpis et al (2020)", 30.73f, 37.57f, -1.67f, 31.80f},
}};

constexpr FitValidity kRangeKso4Dickson{"KSO4 Dickson (1990)", 5, 45, 0, 45};
constexpr FitValidity kRangeKso4Khoo{"KSO4 Khoo et al (1977)", 20, 45, 5, 40};
constexpr FitValidity kRangeKfPerezFraga{"KF Perez and Fraga (1987)", 10, 40, 9, 33};
constexpr FitValidity kRangeKfDicksonRiley{"KF Dickson and Riley (1979)", 0, 45, 0, 45};
constexpr FitValidity kRangeKbDickson{"KB Dickson (1990)", 5, 45, 0, 45};
// Mucci (1983) measured at 5, 25 and 40 deg C over S 5 to 44.
constexpr FitValidity kRangeKspMucci{"Ksp calcite and aragonite Mucci (1983)", 5, 44, 5, 40};
constexpr FitValidity kRangeFhTakahashi{"fH Takahashi et al (1982)", 20, 40, -kNoLimit, kNoLimit};

bool Outside(const FitValidity& range, float S, float t) {
  return S < range.sMin || S > range.sMax || t < range.tMin || t > range.tMax;
}

}  // namespace

namespace {

// The range of the fit behind flag, or null when the options use no such fit.
// Inlined into FitsOutOfRange, which each record calls twice: there its
// flags are constants and the switch goes.
[[gnu::always_inline]] inline const FitValidity* RangeOf(const EngineOptions& options, FitRangeFlags flag) {
  const ConstantsChoice choice = options.choice;
  if (choice < 1 || choice > kLastConstantsChoice) return nullptr;
  // Fresh water has no sulfate, fluoride or boron: only its K1 and K2 count.
  const bool seawater = choice != kFreshwater;
  switch (flag) {
    case kRangeK1K2: return &kCarbonicRanges[static_cast<std::size_t>(choice - 1)];
    case kRangeKSO4:
      if (!seawater) return nullptr;
      return options.kso4Choice == kKso4Khoo ? &kRangeKso4Khoo : &kRangeKso4Dickson;
    case kRangeKF:
      if (!seawater) return nullptr;
      return options.kfChoice == kKfPerezFraga ? &kRangeKfPerezFraga : &kRangeKfDicksonRiley;
    case kRangeKB:
      if (!UsesSeawaterSet(choice)) return nullptr;
      return &kRangeKbDickson;
    case kRangeKsp:
      if (!seawater || UsesGeosecsSet(choice)) return nullptr;
      return &kRangeKspMucci;
    case kRangeFH:
      // fH enters where a constant passes through the NBS scale.
      if (!seawater || !(UsesGeosecsSet(choice) || options.scale == PhScale::Nbs)) {
        return nullptr;
      }
      return &kRangeFhTakahashi;
    default: return nullptr;
  }
}

}  // namespace

std::optional<FitValidity> FitValidityOf(const EngineOptions& options, FitRangeFlags flag) {
  const FitValidity* range = RangeOf(options, flag);
  if (range == nullptr) return std::nullopt;
  return *range;
}

FitRangeFlags FitsOutOfRange(const EngineOptions& options, float S, float t) {
  FitRangeFlags flags = 0;
  for (FitRangeFlags flag : kAllRangeFlags) {
    const FitValidity* range = RangeOf(options, flag);
    if (range != nullptr && Outside(*range, S, t)) flags |= flag;
  }
  return flags;
}

std::string_view FitRangeFlagName(FitRangeFlags flag) {
  switch (flag) {
    case kRangeK1K2: return "K1K2";
    case kRangeKSO4: return "KSO4";
    case kRangeKF: return "KF";
    case kRangeKB: return "KB";
    case kRangeKsp: return "Ksp";
    case kRangeFH: return "fH";
    default: return "";
  }
}

}  // namespace ventiq
