// Options shared by the commands: the options of the interactive options
// screen, named after it, resolved by the rules of that screen.
#pragma once

#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

#include "sample/sample.h"

namespace ventiq::cli {

// A usage error found after parsing (a combination the options screen does not allow).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct EngineOptionText {
  std::string pair;       // 1-6 or ta-tc ... ph-fco2; empty: not given
  std::string constants;  // 1-8 or a name
  std::string kso4;       // dickson | khoo
  std::string scale;      // total | seawater | free | nbs
  bool pco2 = false;      // the gas value is pCO2
};

// Adds --pair, --constants, --kso4 and --scale (and, with pco2Flag, --pco2 as
// the fCO2/pCO2 choice) to app.
void AddEngineOptions(CLI::App& app, EngineOptionText& text, bool pco2Flag);

// The options as the computation takes them. The pH scale follows the rules
// of the options screen: total by default, NBS for the GEOSECS and Peng
// constants unless a scale is given, and the freshwater constants their own
// scale and the Dickson KSO4 (a --scale or --kso4 with them is a usage error).
SampleOptions ResolveEngineOptions(const EngineOptionText& text, InputPair defaultPair = kPairTaTc);

// The error text of a run error code raised by the computation.
std::string RunErrorText(int code);

}  // namespace ventiq::cli
