// Public interface of the carbonate chemistry engine.
//
// Every quantity is an IEEE single (float) in mol/kg-SW, atm, deg C or dbar.
// The engine keeps no state, prints nothing and reads nothing. Failures:
// "no solution" is the value -999 from SolvePhFromTcFco2; arithmetic faults
// (ln of a non-positive number, division by zero, overflow of a stored single,
// a Newton iteration without a root) raise ventiq::RunError with code 5, 11 or 6.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <optional>
#include <string_view>

#include "base/run_error.h"
#include "chemistry/ph_root.h"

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

// The four choices beyond the interactive program's eight, offered to the
// command line and the Python module only. Each has its own K1 and K2; KW, KB,
// KP1-KP3, KSi, the solubility products, total boron and the pressure
// corrections are those of choices 1-5.
inline constexpr ConstantsChoice kLueker2000 = 9;    // Lueker, Dickson and Keeling (2000)
inline constexpr ConstantsChoice kMillero2010 = 10;  // Millero (2010)
inline constexpr ConstantsChoice kWaters2014 = 11;   // Waters, Millero and Woosley (2014)
inline constexpr ConstantsChoice kSulpis2020 = 12;   // Sulpis, Lauvset and Hagens (2020)
// The interactive program's choices are 1..kLastClassicChoice; the engine's
// options overloads accept 1..kLastConstantsChoice.
inline constexpr ConstantsChoice kLastClassicChoice = kFreshwater;
inline constexpr ConstantsChoice kLastConstantsChoice = kSulpis2020;

// GEOSECS and Peng et al share the constants of Takahashi et al (1982).
constexpr bool UsesGeosecsSet(ConstantsChoice choice) { return choice == kGeosecs || choice == kPeng; }
// The choices with the seawater set of choices 1-5: KB of Dickson (1990), KW,
// KP1-KP3 and KSi of Millero (1995), total boron by the boron choice.
constexpr bool UsesSeawaterSet(ConstantsChoice choice) {
  return (choice >= kRoy && choice <= kHanssonMehrbach) ||
         (choice >= kLueker2000 && choice <= kSulpis2020);
}

// Total boron of the seawater set: Uppstrom (1974) or Lee et al (2010).
// GEOSECS and Peng et al keep their own (Culkin 1965), fresh water has none.
using BoronChoice = std::int16_t;
inline constexpr BoronChoice kBoronUppstrom = 1;
inline constexpr BoronChoice kBoronLee = 2;
// KF: Dickson and Riley (1979) or Perez and Fraga (1987), for every choice.
using KfChoice = std::int16_t;
inline constexpr KfChoice kKfDicksonRiley = 1;
inline constexpr KfChoice kKfPerezFraga = 2;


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

// The interactive program's form: constants choices 1-8 only (any other is
// run error 5), Uppstrom (1974) boron, Dickson and Riley (1979) KF, no shifts.
GasFactors ComputeConstants(PhScale scale, ConstantsChoice choice, Kso4Choice kso4Choice, float S,
                            float t, float pressureDbar, ConstantSet& constants, TotalSet& totals);

// Shifts of the constants, for uncertainty propagation: each pK = -log10 K is
// raised by its shift (K multiplied by 10^-shift, stored as a single) once the
// constant is final (on the chosen scale, at pressure); total boron is
// multiplied by (1 + tbRelative). K0 and KspA, KspC (ComputeSaturation) take
// theirs the same way. A zero shift leaves its value untouched, bit for bit.
struct ConstantShifts {
  double pK0 = 0, pK1 = 0, pK2 = 0, pKB = 0, pKW = 0, pKspA = 0, pKspC = 0;
  double tbRelative = 0;

  bool operator==(const ConstantShifts&) const = default;
};

// The shifts applied to the tables and gas factors that ComputeConstants gave
// for the same request without shifts: the very steps it takes, so the
// results are those it gives with the shifts, bit for bit.
void ApplyConstantShifts(const ConstantShifts& shifts, ConstantSet& constants, TotalSet& totals,
                         GasFactors& gas);

// Everything that selects the engine's formulas. The defaults are those of the
// interactive program's start.
struct EngineOptions {
  PhScale scale = PhScale::Total;
  ConstantsChoice choice = kRoy;  // 1..kLastConstantsChoice
  Kso4Choice kso4Choice = kKso4Dickson;
  BoronChoice boronChoice = kBoronUppstrom;
  KfChoice kfChoice = kKfDicksonRiley;
  ConstantShifts shifts;

  bool operator==(const EngineOptions&) const = default;
};

// The options form: every choice 1-12 and option. With boron Uppstrom, KF
// Dickson and Riley and no shifts it gives, for choices 1-8, bit for bit what
// the form above gives. An option out of its range is run error 5.
GasFactors ComputeConstants(const EngineOptions& options, float S, float t, float pressureDbar,
                            ConstantSet& constants, TotalSet& totals);

// Everything ComputeConstants reads: its results are a function of this
// alone (TP and TSi of the totals pass through untouched). Equal requests
// give equal tables, so a caller may keep tables with the request that made
// them and reuse them for an equal one. (The conditions come first: they
// tell one sample's request from the next at the first comparison.)
struct ConstantsRequest {
  float S = 0, t = 0, pressureDbar = 0;
  EngineOptions options;

  bool operator==(const ConstantsRequest&) const = default;
};
GasFactors ComputeConstants(const ConstantsRequest& request, ConstantSet& constants, TotalSet& totals);

// H = 10^-pH as every function that takes a pH stores it (run error 6 when
// it cannot be stored). The functions below that take H instead of a pH
// give, for H = HydrogenOfPh(pH), what their pH forms give, bit for bit, so
// that a caller that holds the H of a pH need not form it again.
float HydrogenOfPh(float pH);

// How the two iterative solves (pH from TA with TC, and from TA with fCO2)
// are made.
//   kSolverClassic: the interactive program's Newton iteration from pH 8,
//     without a limit on its steps; a run that cycles is run error 6, a run
//     off the range of singles run error 6 or 11.
//   kSolverBracketed: the same Newton iteration for at most kNewtonStepLimit
//     steps, so that every solve the classic one finishes within them gives
//     the same bits; a solve it does not finish (the limit, a cycle, an
//     arithmetic fault of the iteration) is made again by the bracketed root
//     finder (chemistry/ph_root.h), on the bracket the Newton steps have
//     shown or else on pH 2 to 14. Run error 6 then means that no pH from 2
//     to 14 balances the alkalinity equation.
// The Newton slope has no phosphate or silicate term, so where those
// dominate (river water with much silicate, Peng et al at low salinity) its
// capped steps can circle for ever, or converge only slowly. Ocean waters
// converge within 20 steps; in seeded river sets (S 0.05-5, TA 50-500
// umol/kg-SW) about 0.2 % of the solves (3 % with Peng et al) converge after
// more than 50 steps, and the bracketed solver gives them the root instead,
// within the iteration's own tolerance of 0.0001 of its pH. The limit keeps a
// sample whose solves all fail at the cost of a few ocean samples
// (bench/solver_bench.sh).
using PhSolver = std::int16_t;
inline constexpr PhSolver kSolverBracketed = 1;
inline constexpr PhSolver kSolverClassic = 2;
inline constexpr long kNewtonStepLimit = 50;

// Input-pair solvers. pH is on the scale of the ConstantSet in use.
float SolveFco2FromTcPh(float TC, float pH, float K0, float K1, float K2);
float SolveFco2FromTcH(float TC, float H, float K0, float K1, float K2);
float SolvePhFromTaTc(float TA, float TC, const ConstantSet& constants, const TotalSet& totals,
                      PhSolver solver = kSolverClassic);
float SolvePhFromTaFco2(float TA, float fCO2, float K0, const ConstantSet& constants,
                        const TotalSet& totals, PhSolver solver = kSolverClassic);

// The residuals of the alkalinity equation, in double precision from the
// singles of the tables, for the bracketed root finder (FindPhRoot): the
// given TA minus the alkalinity at pH. Each falls steadily with pH.
// NonCarbonateAlkalinity is BAlk + OH + PAlk + SiAlk - Hfree - HSO4 - HF at
// pH, the terms of the alkalinity equation beside the carbonate alkalinity.
double NonCarbonateAlkalinity(double pH, const ConstantSet& constants, const TotalSet& totals);
// The same at H = 10^-pH (in double), for a residual that has formed H.
double NonCarbonateAlkalinityAtH(double H, const ConstantSet& constants, const TotalSet& totals);
double TaTcResidual(double pH, float TA, float TC, const ConstantSet& constants, const TotalSet& totals);
double TaFco2Residual(double pH, float TA, float fCO2, float K0, const ConstantSet& constants,
                      const TotalSet& totals);
// The pH of a problem by the bracketed root finder alone, stored as a
// single; nullopt when the residual brackets no root in the interval.
std::optional<float> PhFromTaTcBracketed(float TA, float TC, const ConstantSet& constants,
                                         const TotalSet& totals, PhInterval interval = kNaturalPhRange);
std::optional<float> PhFromTaFco2Bracketed(float TA, float fCO2, float K0, const ConstantSet& constants,
                                           const TotalSet& totals, PhInterval interval = kNaturalPhRange);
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

// The pairs with dissolved CO2 (CO2*), bicarbonate or carbonate given, from
// the carbonate equilibria (e.g. Zeebe and Wolf-Gladrow, 2001, CO2 in
// Seawater, ch. 1) with H = 10^-pH:
//   CO2* = K0 fCO2,  HCO3 = K1 CO2* / H,  CO3 = K2 HCO3 / H,
//   TC = CO2* + HCO3 + CO3.
// A pair whose ratio fixes H (fCO2 with HCO3 or CO3, HCO3 with CO3) has no
// solution when either value is 0 (H would be 0 or infinite): the pH is then
// exactly kNoSolution, as it is where TC cannot hold the species given.
float SolvePhFromFco2Hco3(float fCO2, float HCO3, float K0, float K1);
float SolvePhFromFco2Co3(float fCO2, float CO3, float K0, float K1, float K2);
float SolvePhFromHco3Co3(float HCO3, float CO3, float K2);
// TC = CO3 (H^2 / (K1 K2) + H / K2 + 1) rises steadily with H: one solution
// where 0 < CO3 < TC, else kNoSolution.
float SolvePhFromTcCo3(float TC, float CO3, float K1, float K2);
// TC = HCO3 (H / K1 + 1 + K2 / H): at fixed TC, HCO3 peaks at H = sqrt(K1 K2)
// (pH (pK1 + pK2) / 2), so a HCO3 below that peak has two solutions, whose
// H multiply to K1 K2, and one above it has none.
inline constexpr float kLowestSolutionPh = 2.0f;   // the pH range in which the
inline constexpr float kHighestSolutionPh = 12.0f; // pairs with two solutions count them
struct PhSolutions {
  int count = 0;                // 0, 1 or 2 within pH 2 to 12
  std::array<float, 2> pH{};    // ascending
};
PhSolutions SolvePhFromTcHco3(float TC, float HCO3, float K1, float K2);
// TA with HCO3: TA = HCO3 (1 + 2 K2 / H) + NonCarbonateAlkalinity(pH) rises
// steadily with pH, so one pH in 2 to 14 at most gives it (kNoSolution when
// none does), found by the bracketed root finder.
float SolvePhFromTaHco3(float TA, float HCO3, const ConstantSet& constants, const TotalSet& totals);
// TA with CO3: TA = CO3 (2 + H / K2) + NonCarbonateAlkalinity(pH). The
// bicarbonate that a fixed CO3 implies falls with pH while the hydroxide
// rises: TA is lowest at one pH and a TA above that lowest has a solution on
// either side, the second near pH 10 to 11.5 where hydroxide carries the
// alkalinity. Each is found by the bracketed root finder on its side of the
// lowest point within pH 2 to 12.
PhSolutions SolvePhFromTaCo3(float TA, float CO3, const ConstantSet& constants, const TotalSet& totals);
// TC from pH and one of the species.
float SolveTcFromPhHco3(float pH, float HCO3, float K1, float K2);
float SolveTcFromPhCo3(float pH, float CO3, float K1, float K2);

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
// The same with the options form of ComputeConstants.
PhFco2Pco2 SolveFromTaTc(const EngineOptions& options, float& TA, float TC, float S,
                         ConstantSet& constants, TotalSet& totals, float t, float pressureDbar,
                         PhSolver solver = kSolverClassic);

struct Speciation {
  float HCO3 = 0, CO3 = 0, BAlk = 0, OH = 0, PAlk = 0, SiAlk = 0, Hfree = 0, HSO4 = 0, HF = 0;
};
Speciation ComputeSpeciation(float pH, float TC, const ConstantSet& constants,
                             const TotalSet& totals);
Speciation ComputeSpeciationAtH(float H, float TC, const ConstantSet& constants,
                                const TotalSet& totals);

struct Saturation {
  float omegaCa = 0, omegaAr = 0;
};
Saturation ComputeSaturation(ConstantsChoice choice, float S, float t, float pressureDbar,
                             float TC, float pH, float K1, float K2);
// The same with pKspC and pKspA raised by the shifts (the other shifts are
// not used here: K1 and K2 come in as arguments).
Saturation ComputeSaturation(ConstantsChoice choice, const ConstantShifts& shifts, float S, float t,
                             float pressureDbar, float TC, float pH, float K1, float K2);
// The same with hOfPh, when not null, the H of pH (HydrogenOfPh), which is
// then not formed again; H is formed last, so without it a fault of H comes
// after those of the solubility products.
Saturation ComputeSaturation(ConstantsChoice choice, const ConstantShifts& shifts, float S, float t,
                             float pressureDbar, float TC, float pH, float K1, float K2,
                             const float* hOfPh);

// What ComputeSaturation forms before it takes up the carbonate ion: the
// calcium concentration and the solubility products of calcite and aragonite
// (pKspC and pKspA shifted), which depend on the conditions alone; and the
// omegas from them, for TC, pH (H of it as above) and K1, K2. Together they
// are ComputeSaturation, bit for bit and faults in the same order.
struct SolubilityProducts {
  float Ca = 0, KCa = 0, KAr = 0;
};
SolubilityProducts ComputeSolubilityProducts(ConstantsChoice choice, const ConstantShifts& shifts, float S,
                                             float t, float pressureDbar);
Saturation SaturationFromProducts(const SolubilityProducts& products, float TC, float pH, float K1, float K2,
                                  const float* hOfPh);

// A TA-TC problem: the pH that SolvePhFromTaTc(TA, TC, *constants, *totals) gives.
struct TaTcProblem {
  float TA = 0, TC = 0;
  const ConstantSet* constants = nullptr;
  const TotalSet* totals = nullptr;
};

// A pH, or the run error that ended its solve.
struct PhOrRunError {
  float pH = 0.0f;
  std::int16_t code = 0;  // 0: no run error
};

// Up to six TA-TC problems, each on its own tables, solved side by side in
// the lanes of double vectors (the processor overlaps their iterations):
// slot i holds what SolvePhFromTaTc gives for problem i, bit for bit, or its
// run error. Problems past the sixth are not solved.
inline constexpr std::size_t kMostSideBySide = 6;
std::array<PhOrRunError, kMostSideBySide> SolvePhFromTaTcSideBySide(std::span<const TaTcProblem> problems,
                                                                    PhSolver solver = kSolverClassic);

// The two TA-TC problems of a Revelle factor computed from TA and TC, with
// the TA and TC its sequence hands them (for choice 7, TA lowered and raised
// in turn). False when the factor makes no solve (TC 0) or must make them in
// sequence (a TA that cannot be stored, which raises there); the problems
// are filled in whenever TC is not 0.
bool RevelleProblems(ConstantsChoice choice, float TA, float TC, const ConstantSet& constants,
                     const TotalSet& totals, std::array<TaTcProblem, 2>& problems);

// The RevelleProblems of a Revelle factor, with their results.
struct RevelleSolves {
  std::array<TaTcProblem, 2> problems;
  std::array<PhOrRunError, 2> results;
};

// Changes TC (and for choice 7 TA) during the call and restores them. Its
// two solves run side by side; with solved, they are those given (the
// caller solved the RevelleProblems of these very arguments, which returned
// true, beforehand).
float ComputeRevelleFactor(ConstantsChoice choice, float& TA, float& TC, float K0,
                           const ConstantSet& constants, const TotalSet& totals,
                           const RevelleSolves* solved = nullptr, PhSolver solver = kSolverClassic);

// What ComputeRevelleFactor leaves in TA, without its solves: for choice 7
// and TC not 0, TA lowered by TP and raised again, once for each of its two
// solves (raising as they do a TA that cannot be stored).
void RevelleFactorTaRoundTrips(ConstantsChoice choice, float& TA, float TC, const TotalSet& totals);

struct PhOnAllScales {
  float pHNBS = 0, pHfree = 0, pHtot = 0, pHsws = 0;
};
PhOnAllScales ConvertPhToAllScales(PhScale scale, float pH, const ConstantSet& constants,
                                   const TotalSet& totals, float fH);

// ------------------------------------------------- published validity ranges
//
// A sample outside the salinity or temperature range over which a fit was
// published is still computed; these tell which fits it lies outside of, so
// that the caller can flag the result. One bit per role of a fit:
using FitRangeFlags = std::uint16_t;
inline constexpr FitRangeFlags kRangeK1K2 = 1u << 0;  // K1 and K2 of the constants choice
inline constexpr FitRangeFlags kRangeKSO4 = 1u << 1;  // KSO4 of the bisulfate choice
inline constexpr FitRangeFlags kRangeKF = 1u << 2;    // KF of the KF choice
inline constexpr FitRangeFlags kRangeKB = 1u << 3;    // KB, Dickson (1990)
inline constexpr FitRangeFlags kRangeKsp = 1u << 4;   // calcite and aragonite, Mucci (1983)
inline constexpr FitRangeFlags kRangeFH = 1u << 5;    // fH, Takahashi et al (1982)
inline constexpr std::array<FitRangeFlags, 6> kAllRangeFlags = {kRangeK1K2, kRangeKSO4, kRangeKF,
                                                                kRangeKB,   kRangeKsp,  kRangeFH};

// A published range, inclusive at both ends; salinity and deg C.
struct FitValidity {
  std::string_view fit;  // e.g. "K1 K2 Lueker et al (2000)"
  float sMin, sMax, tMin, tMax;
};

// The fit the options use in the role of `flag` (one bit), with its range;
// nullopt when the options use no fit in that role (KB of fresh water, fH on
// the total scale with choices 1-5) or the fit's paper gives no range the
// engine records (KB of Li et al 1969).
std::optional<FitValidity> FitValidityOf(const EngineOptions& options, FitRangeFlags flag);
// The bits of the fits whose range excludes (S, t); 0 when all are inside.
FitRangeFlags FitsOutOfRange(const EngineOptions& options, float S, float t);
// A short key of one bit: "K1K2", "KSO4", "KF", "KB", "Ksp", "fH"; "" otherwise.
std::string_view FitRangeFlagName(FitRangeFlags flag);

}  // namespace ventiq
