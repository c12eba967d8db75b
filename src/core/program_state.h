// The run state: one ProgramState lives for the whole run, owned by the driver.
// Numbers are IEEE singles unless marked as 16-bit integers; concentrations in
// mol/kg-SW, fCO2 and pCO2 in atm, temperatures in deg C, pressures in dbar.
#pragma once

#include <cstdint>
#include <string>

#include "chemistry/chemistry.h"
#include "core/batch_files.h"
#include "sample/sample.h"

namespace ventiq {

// What the program is doing, for the error trap's advice.
using RunStage = std::int16_t;
inline constexpr RunStage kStageMenus = 0;          // menus and entry of the sample conditions
inline constexpr RunStage kStageOpeningInput = 1;   // opening the input file, skipping its header
inline constexpr RunStage kStageOpeningOutput = 2;  // opening the output target, writing its header
inline constexpr RunStage kStageReading = 3;        // the end test and reading one record
inline constexpr RunStage kStageComputing = 4;      // computing a sample (single mode: with its prompts)

struct RunOptions {
  std::string inputMode = "NO";  // "NO" single-input, "YES" batch-input
  ConstantsChoice constantsChoice = kRoy;
  std::string co2Choice = "f";  // "f" fCO2, "p" pCO2
  Kso4Choice kso4Choice = kKso4Dickson;
  PhScale phScale = PhScale::Total;
  InputPair inputPair = kPairTaTc;
};

// The options as the sample computation takes them.
SampleOptions SampleOptionsOf(const RunOptions& options);

struct BatchSettings {
  std::string inputFileName;   // as shown and written in the header: upper case
  std::string outputFileName;  // upper case, or a device name
  std::string inputPath;       // the name used to open the file on disk
  std::string outputPath;
  std::int16_t headerLines = 1;
  std::int16_t idFields = 1;
  float mvd = -9.0f;
  std::string mvFlag = "Y";
};

// The run state. The sample's part (conditions, the carbonate state, the
// working values, the results at both conditions and the engine's tables) is
// the SampleState the sample computation works on.
struct ProgramState : SampleState {
  RunOptions options;
  BatchSettings batch;
  RunStage runStage = kStageMenus;
  // Batch record bookkeeping.
  std::int16_t recordNumber = 0;
  float given1 = 0, given2 = 0, flagValue = 0;
  bool skipSample = false;
  // A unit of the current sample's computation failed and the trap continued:
  // a batch line then writes the missing-value designator for every result
  // not yet written. Cleared before each batch sample.
  bool sampleFailed = false;
  std::string helpTopic = "General";
  std::string answer;
  // Set by the pair-5 sensitivity page when a perturbed input has no solution.
  bool noSolution = false;
  // The open batch input file and output target.
  BatchFiles files;
};

// True when the input mode is batch ("YES").
inline bool IsBatchMode(const RunOptions& options) { return options.inputMode == "YES"; }

// Writes the start values into options, batch settings, conditions and input.
void SetDefaults(ProgramState& state);

}  // namespace ventiq
