// Options shared by the commands: the options of the interactive options
// screen, named after it, resolved by the rules of that screen; the options
// beyond it (the newer constants, total boron, KF); and the uncertainty
// options with the names and units the outputs are written in.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "sample/sample.h"
#include "sample/uncertainty.h"

namespace ventiq::cli {

// A usage error found after parsing (a combination the options screen does not allow).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct EngineOptionText {
  std::string pair;       // 1-20 or ta-tc ... hco3-co3; empty: not given
  std::string root;       // high | low; empty: not given
  std::string constants;  // 1-12 or a name
  std::string kso4;       // dickson | khoo
  std::string scale;      // total | seawater | free | nbs
  std::string boron;      // uppstrom | lee
  std::string kf;         // dickson-riley | perez-fraga
  std::string solver;     // bracketed | classic
  bool pco2 = false;      // the gas value is pCO2
};

// Adds --pair, --root, --constants, --kso4, --scale, --boron, --kf and
// --solver (and, with pco2Flag, --pco2 as the fCO2/pCO2 choice) to app.
void AddEngineOptions(CLI::App& app, EngineOptionText& text, bool pco2Flag);

// The options as the computation takes them. The pH scale follows the rules
// of the options screen: total by default, NBS for the GEOSECS and Peng
// constants unless a scale is given, and the freshwater constants their own
// scale and the Dickson KSO4 (a --scale or --kso4 with them is a usage error).
// --boron applies to the constants with the seawater set (1-5, 9-12), --kf
// to every set but fresh water; elsewhere they are usage errors. --root
// applies to the pairs with two solutions (tc-hco3, ta-co3) only. The solver
// is the bracketed one unless --solver classic is given.
SampleOptions ResolveEngineOptions(const EngineOptionText& text, InputPair defaultPair = kPairTaTc);

// True when the options use something the interactive program does not
// offer (constants 9-12, Lee et al boron, Perez and Fraga KF).
bool BeyondInteractiveProgram(const SampleOptions& o);

// The message of a run error that stopped a sample's computation, in the
// words of the chemistry where the cause is known from the salinity: the
// GEOSECS and Peng constants take the logarithm of S, so they need a
// salinity above 0, and no constants take one below 0 (error 5, Illegal
// function call, in both cases). Else the run error's own text.
std::string ComputationFailureText(const SampleOptions& o, float salinity, int code);

// A number as the program's number reader reads it; the whole text must be a number.
double NumberOption(const std::string& option, const std::string& text);

// ------------------------------------------------------- validity ranges

// The fits out of range as keys with the conditions: "K1K2_in Ksp_out"
// (FitRangeFlagName, then _in or _out); empty when none.
std::vector<std::string> RangeFlagKeys(const SampleRangeFlags& flags);
// The same keys appended to out, separated by blanks (nothing when none).
void AppendRangeFlagKeys(std::string& out, const SampleRangeFlags& flags);
// The warning text: the fits by name with their published ranges and the
// conditions at which the sample lies outside them.
std::string RangeWarning(const SampleOptions& o, const SampleRangeFlags& flags);
inline bool AnyOutOfRange(const SampleRangeFlags& f) { return f.atInput != 0 || f.atOutput != 0; }

// ----------------------------------------------------------- uncertainty

struct UncertaintyText {
  bool wanted = false;  // --uncertainty
  bool budget = false;  // --budget
  std::optional<std::string> ta, tc, ph, fco2, pco2, co2, hco3, co3, sal, t, tp, tsi;
  std::string constants;  // default | none; empty: not given
};

// Adds --uncertainty, --budget, the --u-... options and --u-constants.
void AddUncertaintyOptions(CLI::App& app, UncertaintyText& text);

struct UncertaintyRequest {
  bool wanted = false;
  bool budget = false;
  UncertaintySettings settings;
  // The sources of nonzero uncertainty, in UncertaintySource order: those
  // the budget has a part for.
  std::vector<UncertaintySource> sources;
};

// The uncertainty settings for a sample of these options: the given values
// of the pair take their uncertainties (in the units typed: umol/kg-SW, pH,
// uatm), TP and TSi are converted to mol/kg-SW. A --u- option without
// --uncertainty, --budget without it, an uncertainty of a value the pair
// does not give, or a negative one is a usage error.
UncertaintyRequest ResolveUncertainty(const UncertaintyText& text, const SampleOptions& o);

// How an output of the propagation is shown: the factor from the units
// SampleState holds to the display units (umol/kg-SW, uatm, ppm) and the unit.
struct OutputDisplay {
  double factor;
  std::string_view unit;
};
OutputDisplay DisplayOf(SampleOutput output);

// An uncertainty or a variance part in display units (squared for the
// variance), stored as a single; NaN stays NaN.
float DisplayedU(const UncertaintyBudget& b, SampleOutput output);
float DisplayedPart(const UncertaintyBudget& b, SampleOutput output, UncertaintySource source);

// The shortest text that reads back as the same single.
std::string Shortest(float value);

}  // namespace ventiq::cli
