// Uncertainty propagation through the sample computation.
//
// The standard uncertainties of the inputs of a sample (its two given values,
// salinity, input temperature, phosphate and silicate) and of the constants
// (pK0, pK1, pK2, pKB, pKW, pKspA, pKspC and total boron) are carried to every
// output of ComputeSample at input and at output conditions, to first order
// with uncorrelated sources (the law of propagation of uncertainty, JCGM 100:
// 2008, eq. 10):
//   u(y)^2 = sum over sources x of (dy/dx u(x))^2.
// Each derivative is a central difference through ComputeSample itself, so it
// sees exactly the engine that computes the value; the step of each source
// is DifferenceStep (uncertainty.cpp gives each and the reason for it). The
// Revelle factor, itself a difference quotient of singles, takes the
// least-squares slope through samples at longer steps. A
// constant's shift acts at input and at output conditions alike (one fit,
// one error); the temperature's at the input temperature only. The
// terms of the sum are the budget: the part of the variance of each output
// that each source contributes.
//
// Default uncertainties of the constants: Orr, Epitalon, Dickson and Gattuso
// (2018), Mar. Chem. 207, 84-107, table 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sample/sample.h"

namespace ventiq {

// ----------------------------------------------------------------- the sources

enum UncertaintySource : std::uint8_t {
  kSourceGiven1,  // the first given value of the pair, as ComputeSample reads it
  kSourceGiven2,  // the second given value
  kSourceSal,     // practical salinity
  kSourceTemp,    // the input temperature (the output temperature is a choice, exact)
  kSourceTp,      // total phosphate
  kSourceTsi,     // total silicate
  kSourcePK0,
  kSourcePK1,
  kSourcePK2,
  kSourcePKB,
  kSourcePKW,
  kSourcePKspA,  // aragonite
  kSourcePKspC,  // calcite
  kSourceTB,     // total boron, relative
  kSourceCount
};

// The names of the sources, in the order of UncertaintySource: the one
// naming of `ventiq table`, the JSON of `ventiq sample` and the Python module
// ("sal", "t", "tp", "tsi" as the inputs are named there, "pk0" ... "pkspc",
// "tb", lower case as every name of theirs), and the names `ventiq batch`
// writes into its csv budget columns, kept for the files that rely on them
// ("temp", "pK0" ... "pKspC", "TB"), which the module also takes as former
// spellings. The given values are named by the sample (SourceName).
struct SourceNaming {
  std::string_view name;
  std::string_view batchName;
};
extern const std::array<SourceNaming, kSourceCount> kSourceNames;

// Standard uncertainties of the inputs; 0 means exact (the default).
struct InputUncertainties {
  double given1 = 0, given2 = 0;  // the units ComputeSample reads: umol/kg-SW, pH, uatm
  double sal = 0;                 // practical salinity
  double temp = 0;                // deg C
  double tp = 0, tsi = 0;         // mol/kg-SW, as SampleConditions holds them
};

// Standard uncertainties of the constants, in pK units, and of total boron as
// a fraction of it. The defaults are those of Orr et al (2018).
struct ConstantUncertainties {
  double pK0 = 0.002, pK1 = 0.0075, pK2 = 0.015, pKB = 0.01, pKW = 0.01;
  double pKspA = 0.02, pKspC = 0.02;
  double tbRelative = 0.02;
};
inline constexpr ConstantUncertainties kNoConstantUncertainties{0, 0, 0, 0, 0, 0, 0, 0};

struct UncertaintySettings {
  InputUncertainties inputs;
  ConstantUncertainties constants;  // Orr et al (2018) unless changed
  // False: the Revelle factors get no uncertainty (their u, sensitivities
  // and parts are NaN), and none of the samples made only for them is computed.
  bool revelle = true;
};

// Uncertainties by measured quantity, as a user gives them; the pair of the
// sample picks the two that are given.
struct MeasurementUncertainties {
  double ta = 0, tc = 0;  // umol/kg-SW
  double ph = 0;
  double gas = 0;         // uatm, of the fCO2 or pCO2 given
  double co2 = 0, hco3 = 0, co3 = 0;  // umol/kg-SW
  double sal = 0, temp = 0, tp = 0, tsi = 0;  // as in InputUncertainties
};
InputUncertainties InputUncertaintiesFor(InputPair pair, const MeasurementUncertainties& m);

// The name of a source for a sample of these options: the given values are
// named by what they are ("ta", "tc", "ph", "fco2" or "pco2", "co2", "hco3",
// "co3"), the others as in kSourceNames; BatchSourceName with the names of
// `ventiq batch`.
std::string_view SourceName(const SampleOptions& o, UncertaintySource source);
std::string_view BatchSourceName(const SampleOptions& o, UncertaintySource source);

// The uncertainties of the settings, indexed by UncertaintySource.
std::array<double, kSourceCount> SourceUncertainties(const UncertaintySettings& settings);

// ----------------------------------------------------------------- the outputs

// The outputs of ComputeSample that get an uncertainty, as SampleState holds
// them: concentrations in mol/kg-SW, fCO2 and pCO2 in atm, xCO2 as a mole
// fraction, pH on the sample's scale. TA and TC hold at both conditions.
enum SampleOutput : std::uint8_t {
  kOutTa, kOutTc, kOutPh, kOutFco2, kOutPco2,  // input conditions
  kOutHco3, kOutCo3, kOutBAlk, kOutOh, kOutPAlk, kOutSiAlk,
  kOutRevelle, kOutOmegaCa, kOutOmegaAr, kOutXco2,
  kOutPhOut, kOutFco2Out, kOutPco2Out,  // output conditions
  kOutHco3Out, kOutCo3Out, kOutBAlkOut, kOutOhOut, kOutPAlkOut, kOutSiAlkOut,
  kOutRevelleOut, kOutOmegaCaOut, kOutOmegaArOut, kOutXco2Out,
  kOutputCount
};

// Short names: "ta", "tc", "ph", "fco2", "pco2", "hco3", "co3", "balk", "oh",
// "palk", "sialk", "revelle", "omega_ca", "omega_ar", "xco2", then the same
// with "_out" for the output conditions (from "ph_out").
extern const std::array<std::string_view, kOutputCount> kOutputNames;

using SampleOutputs = std::array<double, kOutputCount>;
// The outputs of a computed sample, each its stored single.
SampleOutputs OutputsOf(const SampleState& s);

// ------------------------------------------------------ a sample moved a little

// Amounts added to the inputs of a sample (the given values in the units
// ComputeSample reads, conditions in theirs; each sum stored as a single) and
// shifts of the constants (added to those of the options).
struct SamplePerturbation {
  double given1 = 0, given2 = 0, sal = 0, temp = 0, tp = 0, tsi = 0;
  ConstantShifts shifts;
};

// ComputeSample with the perturbation applied. A zero perturbation gives
// ComputeSample's results bit for bit. The moved values are not checked for
// impossible ones (a step moves TP of 0 below 0), so the caller checks the
// sample itself first. Raises RunError as ComputeSample does.
SampleOutcome ComputePerturbedSample(const SampleOptions& o, const SampleConditions& conditions,
                                     float given1, float given2, const SamplePerturbation& p,
                                     SampleState& s);

// The perturbation that moves one source by amount.
SamplePerturbation PerturbationOf(UncertaintySource source, double amount);

// The half-width of the central difference of a source, for this sample.
double DifferenceStep(const SampleOptions& o, UncertaintySource source, float given1,
                      float given2);

// ------------------------------------------------------------- the propagation

template <class T>
using PerSource = std::array<T, kSourceCount>;

struct UncertaintyBudget {
  SampleOutcome outcome = SampleOutcome::Computed;  // NoSolution: nothing below is set
  SampleOutputs value{};                            // the unperturbed outputs
  SampleOutputs u{};                                // standard uncertainty of each output
  // dy/dx per unit of each source (per pK unit, per unit of TB fraction) and
  // its part of the variance, (dy/dx u(x))^2, for every source of nonzero
  // uncertainty (0 for the others). For each output the parts add up to u^2.
  std::array<PerSource<double>, kOutputCount> sensitivity{};
  std::array<PerSource<double>, kOutputCount> variance{};
};

// Propagates the uncertainties of settings through the sample. A source whose
// difference has no solution or fails on one side (pair 5 near its limit, a
// salinity, phosphate or silicate within a step of 0) is differenced on the
// other side only; with both sides failing, its parts and the u of every
// output are NaN (no solution) or the run error is raised. Raises RunError as
// ComputeSample does for the unperturbed sample.
UncertaintyBudget PropagateUncertainty(const SampleOptions& o, const SampleConditions& conditions,
                                       float given1, float given2, const UncertaintySettings& settings);

// The same for a sample already computed: computed is the state that
// ComputeSample(o, conditions, given1, given2) left, with outcome Computed.
UncertaintyBudget PropagateUncertaintyOf(const SampleState& computed, const SampleOptions& o,
                                         const SampleConditions& conditions, float given1, float given2,
                                         const UncertaintySettings& settings);

}  // namespace ventiq
