// The run state: one ProgramState lives for the whole run, owned by the driver.
// Numbers are IEEE singles unless marked as 16-bit integers; concentrations in
// mol/kg-SW, fCO2 and pCO2 in atm, temperatures in deg C, pressures in dbar.
#pragma once

#include <cstdint>
#include <string>

#include "batch/batch_files.h"
#include "chemistry/chemistry.h"

namespace ventiq {

using InputPair = std::int16_t;  // 1..6: TA,TC  TA,pH  TA,fCO2  TC,pH  TC,fCO2  pH,fCO2
using RunStage = std::int16_t;   // 0 menus, 1 input file, 2 output target, 3 reading, 4 computing

struct RunOptions {
  std::string inputMode = "NO";  // "NO" single-input, "YES" batch-input
  ConstantsChoice constantsChoice = 1;
  std::string co2Choice = "f";  // "f" fCO2, "p" pCO2
  Kso4Choice kso4Choice = 1;
  PhScale phScale = PhScale::Total;
  InputPair inputPair = 1;
};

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

struct SampleConditions {
  float sal = 35, tp = 0, tsi = 0, tempIn = 20, presIn = 0, tempOut = 5, presOut = 0;
};

struct CarbonState {
  float ta = 0, tc = 0, ph = 0, fco2 = 0, pco2 = 0;
};

struct DerivedResults {
  float hco3 = 0, co3 = 0, bAlk = 0, oh = 0, pAlk = 0, siAlk = 0;
  float revelle = 0, omegaCa = 0, omegaAr = 0, xco2 = 0;
};

struct ProgramState {
  RunOptions options;
  BatchSettings batch;
  SampleConditions conditions;
  CarbonState input{0.0023f, 0.0021f, 7.9f, 0.0006f, 0.0006f};
  float workPh = 7.9f, workFco2 = 0.0006f, workPco2 = 0.0006f;
  float phOut = 0, fco2Out = 0, pco2Out = 0;
  DerivedResults derivedIn, derivedOut;
  float k0 = 0, fH = 0, fugacityFactor = 0, dryAirFraction = 0;
  ConstantSet constants;
  TotalSet totals;
  float k1 = 0, k2 = 0;
  float tempNow = 0, presNow = 0;
  RunStage runStage = 0;
  // Batch record bookkeeping.
  std::int16_t recordNumber = 0;
  float given1 = 0, given2 = 0, flagValue = 0;
  bool skipSample = false;
  std::string helpTopic = "General";
  std::string answer;
  // Returned by ComputeSpeciation; given storage, never read.
  float hfree = 0, hso4 = 0, hf = 0;
  // Set by the pair-5 sensitivity page when a perturbed input has no solution.
  bool noSolution = false;
  // The open batch input file and output target.
  BatchFiles files;
};

// Writes the start values into options, batch settings, conditions and input.
void SetDefaults(ProgramState& state);

}  // namespace ventiq
