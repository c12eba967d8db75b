// Public interface of the carbonate chemistry engine.
//
// Every quantity is an IEEE single (float) in mol/kg-SW, atm, deg C or dbar.
// The engine keeps no state, prints nothing and reads nothing. Failures:
// "no solution" is the value -999 from SolvePhFromTcFco2; arithmetic faults
// (ln of a non-positive number, division by zero, overflow of a stored single,
// a Newton iteration without a root) raise ventiq::RunError with code 5, 11 or 6.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/run_error.h"

namespace ventiq {

// pH-scale key. Fresh is the key "pH" that is in force with the freshwater choice.
enum class PhScale { Total, Seawater, Free, Nbs, Fresh };

// The texts of the keys: "pHtot", "pHsws", "pHfree", "pHNBS", "pH".
std::string_view PhScaleText(PhScale scale);

// Constants choice 1..8: 1 Roy et al, 2 Goyet and Poisson, 3 Hansson refit,
// 4 Mehrbach refit, 5 Hansson and Mehrbach refit (Dickson and Millero 1987),
// 6 GEOSECS, 7 Peng et al, 8 freshwater. Bisulfate choice 1 Dickson, 2 Khoo et al.
using ConstantsChoice = std::int16_t;
using Kso4Choice = std::int16_t;

inline constexpr ConstantsChoice kRoy = 1;
inline constexpr ConstantsChoice kGoyetPoisson = 2;
inline constexpr ConstantsChoice kHansson = 3;
inline constexpr ConstantsChoice kMehrbach = 4;
inline constexpr ConstantsChoice kHanssonMehrbach = 5;
// The choices whose rules differ from the first five.
inline constexpr ConstantsChoice kGeosecs = 6;     // GEOSECS (Takahashi et al 1982)
inline constexpr ConstantsChoice kPeng = 7;        // Peng et al (1987): TP counted in TA
inline constexpr ConstantsChoice kFreshwater = 8;  // fresh water (Millero 1979)
inline constexpr Kso4Choice kKso4Dickson = 1;
inline constexpr Kso4Choice kKso4Khoo = 2;

// GEOSECS and Peng et al share the constants of Takahashi et al (1982).
constexpr bool UsesGeosecsSet(ConstantsChoice choice) { return choice == kGeosecs || choice == kPeng; }

// Ten dissociation constants, in this order. After ComputeConstants K1..KB and
// KP1..KSi are on the chosen pH scale, KF and KSO4 on the free scale, all at
// the sample pressure.
struct ConstantSet {
  float K1 = 0, K2 = 0, KW = 0, KB = 0, KF = 0, KSO4 = 0, KP1 = 0, KP2 = 0, KP3 = 0, KSi = 0;
};

// Five total concentrations. ComputeConstants writes TB, TF, TS; the caller sets TP, TSi.
struct TotalSet {
  float TB = 0, TF = 0, TS = 0, TP = 0, TSi = 0;
};

// The scalars ComputeConstants returns besides the two tables.
struct GasFactors {
  float K0 = 0;              // CO2 solubility, mol/kg-SW/atm (Weiss 1974)
  float fH = 0;              // activity coefficient of H+
  float fugacityFactor = 0;  // fCO2 / pCO2 at 1 atm
  float dryAirFraction = 0;  // 1 - pH2O at 1 atm (Weiss and Price 1980)
};

GasFactors ComputeConstants(PhScale scale, ConstantsChoice choice, Kso4Choice kso4Choice, float S,
                            float t, float pressureDbar, ConstantSet& constants, TotalSet& totals);

// Input-pair solvers. pH is on the scale of the ConstantSet in use.
float SolveFco2FromTcPh(float TC, float pH, float K0, float K1, float K2);
float SolvePhFromTaTc(float TA, float TC, const ConstantSet& constants, const TotalSet& totals);
float SolvePhFromTaFco2(float TA, float fCO2, float K0, const ConstantSet& constants,
                        const TotalSet& totals);
// Returns exactly -999 when K0 * fCO2 / TC >= 1.
float SolvePhFromTcFco2(float TC, float fCO2, float K0, float K1, float K2);
float SolveTaFromTcPh(float TC, float pH, const ConstantSet& constants, const TotalSet& totals);
float SolveTcFromPhFco2(float pH, float fCO2, float K0, float K1, float K2);
float SolveTcFromTaPh(float TA, float pH, const ConstantSet& constants, const TotalSet& totals);

inline constexpr float kNoSolution = -999.0f;

// Peng et al (1987) define alkalinity with TP counted in it; the solvers work
// with the alkalinity of the other choices. These are the two stores of that
// adjustment: TA - TP before a solver that takes TA, TP + TA for a TA that a
// solver returns (each evaluated in double and stored as a single).
float LowerTaByTp(float TA, const TotalSet& totals);
float RaiseTaByTp(float TA, const TotalSet& totals);

// Derived quantities.
struct PhFco2Pco2 {
  float pH = 0, fCO2 = 0, pCO2 = 0;
};
// ComputeConstants at (t, pressureDbar) into the caller's tables, then pH, fCO2
// and pCO2 from TA and TC. For choice 7 TA is lowered by TP around the solve
// and raised again in single precision, so it may come back changed in its last bit.
PhFco2Pco2 SolveFromTaTc(PhScale scale, ConstantsChoice choice, Kso4Choice kso4Choice, float& TA,
                         float TC, float S, ConstantSet& constants, TotalSet& totals, float t,
                         float pressureDbar);

struct Speciation {
  float HCO3 = 0, CO3 = 0, BAlk = 0, OH = 0, PAlk = 0, SiAlk = 0, Hfree = 0, HSO4 = 0, HF = 0;
};
Speciation ComputeSpeciation(float pH, float TC, const ConstantSet& constants,
                             const TotalSet& totals);

struct Saturation {
  float omegaCa = 0, omegaAr = 0;
};
Saturation ComputeSaturation(ConstantsChoice choice, float S, float t, float pressureDbar,
                             float TC, float pH, float K1, float K2);

// Changes TC (and for choice 7 TA) during the call and restores them.
float ComputeRevelleFactor(ConstantsChoice choice, float& TA, float& TC, float K0,
                           const ConstantSet& constants, const TotalSet& totals);

struct PhOnAllScales {
  float pHNBS = 0, pHfree = 0, pHtot = 0, pHsws = 0;
};
PhOnAllScales ConvertPhToAllScales(PhScale scale, float pH, const ConstantSet& constants,
                                   const TotalSet& totals, float fH);

}  // namespace ventiq
