// The sensitivity page: the rows of the sample's sensitivities
// (sample/sensitivity.h) as a table. The member table below gives what the
// page shows differently for each pair: the heading and the pictures.
#include "screens/sensitivities.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/store.h"
#include "chemistry/chemistry.h"
#include "console/console.h"
#include "number_text/format.h"
#include "sample/sample.h"

namespace ventiq {
namespace {

using Step = SensitivityStep;

using Column = SensitivityColumn;
using Row = SensitivityRow;
using BaseValues = SensitivityBase;

// What the page shows differently for each pair; the columns and the rows
// with output columns are the pair's SensitivityPlan.
struct PairMember {
  std::string_view heading;  // fCO2 mode; in pCO2 mode every "fCO2" reads "pCO2"
  int headingScaleFields;    // how many "\    \" fields take the scale text
  std::string_view picture;  // base row and rows with output columns: four values
  std::string_view inputPicture;  // rows with the two input values only
  std::string_view k0Label;
};

constexpr std::array<PairMember, 6> kMembers = {{
    {"                           \\    \\   fCO2            \\    \\   fCO2 ", 2,
     "#.####  ####.#           #.####  ####.# ", "#.####  ####.# ", "    1% K0 at input T       "},
    {"                             TC     fCO2            \\    \\   fCO2 ", 1,
     "####.#  ####.#           #.####  ####.# ", "####.#  ####.# ", "    1% K0 at input T       "},
    {"                             TC    \\    \\           \\    \\   fCO2 ", 2,
     "####.#  #.####           #.####  ####.# ", "####.#  #.#### ", "    1% K0 at input T       "},
    {"                             TA     fCO2            \\    \\   fCO2 ", 1,
     "####.#  ####.#           #.####  ####.# ", "####.#  ####.# ", "    1% K0 at input T       "},
    {"                             TA    \\    \\           \\    \\   fCO2 ", 2,
     "####.#  #.####           #.####  ####.# ", "####.#  #.#### ", "    1% K0 at input T, P    "},
    {"                             TA      TC             \\    \\   fCO2 ", 1,
     "####.#  ####.#           #.####  ####.# ", "####.#  ####.# ", "    1% K0 at input T       "},
}};

// The K0 row of the pairs whose K0 step runs no output solve: one value, the
// change of the gas in the second input column's place.
constexpr std::string_view kK0SinglePicture = "        ####.# ";

std::string_view RowLabel(Step step, bool pco2Mode, const PairMember& member) {
  switch (step) {
    case Step::Ta: return "    1 umol/kg in TA        ";
    case Step::Tc: return "    1 umol/kg in TC        ";
    case Step::Ph: return "    .001 in input pH       ";
    case Step::Fco2: return pco2Mode ? "    1 uatm in input pCO2   " : "    1 uatm in input fCO2   ";
    case Step::Salinity: return "    1 in salinity          ";
    case Step::Temperature: return "    1 deg C in input T     ";
    case Step::Pressure: return "    100 dbar in input P    ";
    case Step::K0: return member.k0Label;
    case Step::K1: return "    1% K1 at input T, P    ";
    case Step::K2: return "    1% K2 at input T, P    ";
  }
  return "";
}

std::string Heading(const PairMember& member, bool pco2Mode) {
  std::string heading(member.heading);
  if (pco2Mode) {
    for (std::size_t at = heading.find("fCO2"); at != std::string::npos;
         at = heading.find("fCO2", at)) {
      heading[at] = 'p';
    }
  }
  return heading;
}

bool IsPco2Mode(const ProgramState& state) { return state.options.co2Choice == "p" || state.options.co2Choice == "P"; }

void PrintTable(Console& console, const ProgramState& state, const PairMember& member,
                const SensitivityPlan& plan, const BaseValues& base, const std::vector<Row>& rows) {
  const bool pco2Mode = IsPco2Mode(state);
  const std::string_view scale = PhScaleText(state.options.phScale);
  const double factor1 = SensitivityColumnFactor(plan.column1);
  const double factor2 = SensitivityColumnFactor(plan.column2);
  constexpr double kGasFactor = 1000000.0;

  const std::string heading = Heading(member, pco2Mode);
  if (member.headingScaleFields == 2) {
    PrintUsing(console, heading, {scale, scale}, Ending::LineEnd);
  } else {
    PrintUsing(console, heading, {scale}, Ending::LineEnd);
  }
  PrintText(console, "    change per             ------  ------           ------  ------ ",
            Ending::LineEnd);

  // "\ /" is literal text, not a string field.
  PrintText(console, "     \\ /                   ");
  PrintUsing(console, member.picture,
             {ShownTimes(SensitivityBaseValue(plan.column1, pco2Mode, base), factor1),
              ShownTimes(SensitivityBaseValue(plan.column2, pco2Mode, base), factor2), base.phOut,
              ShownTimes(pco2Mode ? base.pco2Out : base.fco2Out, kGasFactor)},
             Ending::LineEnd);

  for (const Row& row : rows) {
    const double rowFactor = SensitivityRowFactor(row.step);
    PrintText(console, RowLabel(row.step, pco2Mode, member));
    const float v1 = SensitivityPrinted(row.in1, factor1, rowFactor);
    const float v2 = SensitivityPrinted(row.in2, factor2, rowFactor);
    if (row.hasOutput) {
      PrintUsing(console, member.picture,
                 {v1, v2, SensitivityPrinted(row.phOut, 1.0, rowFactor),
                  SensitivityPrinted(row.gasOut, kGasFactor, rowFactor)},
                 Ending::LineEnd);
    } else if (row.step == Step::K0) {
      // K0 changes only the gas at input conditions here.
      PrintUsing(console, kK0SinglePicture, {v2}, Ending::LineEnd);
    } else {
      PrintUsing(console, member.inputPicture, {v1, v2}, Ending::LineEnd);
    }
  }
}

}  // namespace

void ShowSensitivities(Console& console, ProgramState& state) {
  const InputPair pair = state.options.inputPair;
  if (pair < kPairTaTc || pair > kPairPhFco2) return;
  const PairMember& member = kMembers[static_cast<std::size_t>(pair - 1)];
  const BaseValues base = SensitivityBaseOf(state);
  SampleOptions options = SampleOptionsOf(state.options);
  options.pco2Given = IsPco2Mode(state);
  std::vector<Row> rows;
  if (!ComputeSensitivityRows(options, state, base, rows)) {
    state.noSolution = true;
    return;
  }
  PrintTable(console, state, member, SensitivityPlanFor(pair), base, rows);
}

}  // namespace ventiq
