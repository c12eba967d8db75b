// The sensitivity page. The sample is recomputed once per stepped input (each
// given parameter, salinity, input temperature and pressure, K0, K1 and K2) and
// every result is compared with the driver's result by a forward difference.
//
// One routine serves the six input pairs; the member table below gives what
// the pairs do differently: the solvers of the input solve, the two input
// columns, the heading, and which rows also carry output-condition columns.
#include "screens/sensitivities.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/store.h"
#include "chemistry/chemistry.h"
#include "console/console.h"
#include "console/format.h"
#include "sample/sample.h"

namespace ventiq {
namespace {

using Step = SensitivityStep;

// Values are stored in single precision after every operation evaluated in double.
float Single(double x) { return StoreSingle(x); }

// The quantity of an input column.
enum class Column { Ta, Tc, Ph, Gas };

constexpr std::uint16_t Bit(Step step) {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(step));
}
constexpr std::uint16_t kAllRows = 0x3ff;

struct PairMember {
  Step given1, given2;
  Column column1, column2;
  std::string_view heading;  // fCO2 mode; in pCO2 mode every "fCO2" reads "pCO2"
  int headingScaleFields;    // how many "\    \" fields take the scale text
  std::string_view picture;  // base row and rows with output columns: four values
  std::string_view inputPicture;  // rows with the two input values only
  std::string_view k0Label;
  std::uint16_t outputRows;  // rows that also run the output solve
};

// Rows without output columns other than K0 occur for pair 1 only.
constexpr std::array<PairMember, 6> kMembers = {{
    {Step::Ta, Step::Tc, Column::Ph, Column::Gas,
     "                           \\    \\   fCO2            \\    \\   fCO2 ", 2,
     "#.####  ####.#           #.####  ####.# ", "#.####  ####.# ", "    1% K0 at input T       ",
     static_cast<std::uint16_t>(Bit(Step::Ta) | Bit(Step::Tc) | Bit(Step::Salinity))},
    {Step::Ta, Step::Ph, Column::Tc, Column::Gas,
     "                             TC     fCO2            \\    \\   fCO2 ", 1,
     "####.#  ####.#           #.####  ####.# ", "####.#  ####.# ", "    1% K0 at input T       ",
     static_cast<std::uint16_t>(kAllRows & ~Bit(Step::K0))},
    {Step::Ta, Step::Fco2, Column::Tc, Column::Ph,
     "                             TC    \\    \\           \\    \\   fCO2 ", 2,
     "####.#  #.####           #.####  ####.# ", "####.#  #.#### ", "    1% K0 at input T       ",
     kAllRows},
    {Step::Tc, Step::Ph, Column::Ta, Column::Gas,
     "                             TA     fCO2            \\    \\   fCO2 ", 1,
     "####.#  ####.#           #.####  ####.# ", "####.#  ####.# ", "    1% K0 at input T       ",
     static_cast<std::uint16_t>(kAllRows & ~Bit(Step::K0))},
    {Step::Tc, Step::Fco2, Column::Ta, Column::Ph,
     "                             TA    \\    \\           \\    \\   fCO2 ", 2,
     "####.#  #.####           #.####  ####.# ", "####.#  #.#### ", "    1% K0 at input T, P    ",
     kAllRows},
    {Step::Ph, Step::Fco2, Column::Ta, Column::Tc,
     "                             TA      TC             \\    \\   fCO2 ", 1,
     "####.#  ####.#           #.####  ####.# ", "####.#  ####.# ", "    1% K0 at input T       ",
     kAllRows},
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

// Each printed number is the change of its column's quantity in display units
// for the change named at the left of its row.
double RowFactor(Step step) {
  switch (step) {
    case Step::Ta:
    case Step::Tc:
    case Step::Fco2: return 0.000001;
    case Step::Ph: return 0.001;
    case Step::Pressure: return 100.0;
    default: return 1.0;
  }
}

double ColumnFactor(Column column) { return column == Column::Ph ? 1.0 : 1000000.0; }

// The sample as the driver left it; every difference is taken against these.
struct BaseValues {
  float ta, tc, sal, ph, fco2, pco2, phOut, fco2Out, pco2Out;
};

// The carbonate values of one input solve. TA and TC live in the driver's
// variables; pH and fCO2 are the step's working copies.
struct InputValues {
  float ph = 0, fco2 = 0, pco2 = 0;
};

float ColumnValue(Column column, bool pco2Mode, float ta, float tc, const InputValues& v) {
  switch (column) {
    case Column::Ta: return ta;
    case Column::Tc: return tc;
    case Column::Ph: return v.ph;
    case Column::Gas: return pco2Mode ? v.pco2 : v.fco2;
  }
  return 0;
}

float BaseColumnValue(Column column, bool pco2Mode, const BaseValues& base) {
  switch (column) {
    case Column::Ta: return base.ta;
    case Column::Tc: return base.tc;
    case Column::Ph: return base.ph;
    case Column::Gas: return pco2Mode ? base.pco2 : base.fco2;
  }
  return 0;
}

// The quotients of one row: (stepped result - base result) / step.
struct Row {
  Step step;
  bool hasOutput;
  float in1 = 0, in2 = 0, phOut = 0, gasOut = 0;
};

float Quotient(float stepped, float base, float step) {
  return Single((static_cast<double>(stepped) - base) / step);
}

// The K steps scale the constant by (1 + step / 100).
float ScaledConstant(float k, float stepPercent) {
  return Single(static_cast<double>(k) * (1.0 + static_cast<double>(stepPercent) / 100.0));
}

// Runs every step in row order. Returns false when pair 5 has no solution at
// one of them.
//
// The steps run on a copy of the sample's state: TA, TC and salinity are
// stepped there, and the solvers of the pair recipe overwrite them there, so
// the sample itself keeps its values on every way out. As on the driver's
// road, TA and TC carry from one step to the next (a choice-7 solve may leave
// TA changed in its last bit); a stepped TA, TC or salinity gets its base
// value back after its own step. The constants and totals of the last
// recomputation are handed back to the sample's state, also when a run error
// abandons the page.
bool ComputeRows(ProgramState& state, const PairMember& member, const BaseValues& base,
                 std::vector<Row>& rows) {
  const RunOptions& options = state.options;
  const SampleOptions sampleOptions = SampleOptionsOf(options);
  const SampleConditions& conditions = state.conditions;
  const bool pco2Mode = options.co2Choice == "p" || options.co2Choice == "P";

  SampleState trial = state;
  struct HandBackTables {
    SampleState& trial;
    ProgramState& state;
    ~HandBackTables() {
      state.constants = trial.constants;
      state.totals = trial.totals;
    }
  } handBack{trial, state};
  float& ta = trial.input.ta;
  float& tc = trial.input.tc;
  float& sal = trial.conditions.sal;

  std::vector<Step> steps = {member.given1, member.given2};
  if (options.constantsChoice != kFreshwater) steps.push_back(Step::Salinity);
  for (Step s : {Step::Temperature, Step::Pressure, Step::K0, Step::K1, Step::K2}) {
    steps.push_back(s);
  }

  for (Step step : steps) {
    const float size = PerturbationSize(step);
    float t = conditions.tempIn;
    float p = conditions.presIn;
    InputValues v;
    v.ph = base.ph;
    v.fco2 = base.fco2;
    switch (step) {
      case Step::Ta: ta = Single(static_cast<double>(base.ta) + size); break;
      case Step::Tc: tc = Single(static_cast<double>(base.tc) + size); break;
      case Step::Ph: v.ph = Single(static_cast<double>(base.ph) + size); break;
      case Step::Fco2: v.fco2 = Single(static_cast<double>(base.fco2) + size); break;
      case Step::Salinity: sal = Single(static_cast<double>(base.sal) + size); break;
      case Step::Temperature: t = Single(static_cast<double>(t) + size); break;
      case Step::Pressure: p = Single(static_cast<double>(p) + size); break;
      default: break;
    }

    const GasFactors gas = ComputeConstants(options.phScale, options.constantsChoice,
                                            options.kso4Choice, sal, t, p, trial.constants,
                                            trial.totals);
    trial.k0 = gas.K0;
    trial.k1 = trial.constants.K1;
    trial.k2 = trial.constants.K2;
    trial.fugacityFactor = gas.fugacityFactor;
    if (step == Step::K0) trial.k0 = ScaledConstant(trial.k0, size);
    if (step == Step::K1) trial.constants.K1 = trial.k1 = ScaledConstant(trial.k1, size);
    if (step == Step::K2) trial.constants.K2 = trial.k2 = ScaledConstant(trial.k2, size);
    // With pCO2 given, the salinity and temperature steps hold pCO2 fixed, so
    // the fCO2 they solve from follows the fugacity factor of the step.
    if (pco2Mode && (step == Step::Salinity || step == Step::Temperature)) {
      v.fco2 = Single(static_cast<double>(base.pco2) * gas.fugacityFactor);
    }

    // The pair's recipe at input conditions, with the constants as they stand.
    trial.workPh = v.ph;
    trial.workFco2 = v.fco2;
    trial.workPco2 = v.pco2;
    if (!SolveGivenPair(sampleOptions, trial, RunDirectly{}, PairConstants::AsTheyStand)) {
      state.noSolution = true;
      return false;
    }
    v.ph = trial.workPh;
    v.fco2 = trial.workFco2;
    v.pco2 = trial.workPco2;

    // In pCO2 mode the fCO2 step of 1 uatm is a pCO2 step of 1 uatm divided by
    // the fugacity factor at input conditions; its row is per uatm of pCO2.
    float divisor = size;
    if (pco2Mode && step == Step::Fco2) {
      divisor = Single(static_cast<double>(size) / gas.fugacityFactor);
    }

    Row row{step, (member.outputRows & Bit(step)) != 0};
    row.in1 = Quotient(ColumnValue(member.column1, pco2Mode, ta, tc, v),
                       BaseColumnValue(member.column1, pco2Mode, base), divisor);
    row.in2 = Quotient(ColumnValue(member.column2, pco2Mode, ta, tc, v),
                       BaseColumnValue(member.column2, pco2Mode, base), divisor);
    if (row.hasOutput) {
      // The output solve always runs at the output conditions with the
      // unscaled constants; only the stepped TA, TC or salinity carry over.
      const PhFco2Pco2 out = SolveFromTaTc(options.phScale, options.constantsChoice,
                                           options.kso4Choice, ta, tc, sal, trial.constants,
                                           trial.totals, conditions.tempOut, conditions.presOut);
      row.phOut = Quotient(out.pH, base.phOut, divisor);
      row.gasOut = pco2Mode ? Quotient(out.pCO2, base.pco2Out, divisor)
                            : Quotient(out.fCO2, base.fco2Out, divisor);
    }
    rows.push_back(row);

    if (step == Step::Ta) ta = base.ta;
    if (step == Step::Tc) tc = base.tc;
    if (step == Step::Salinity) sal = base.sal;
  }
  return true;
}

float Printed(float quotient, double columnFactor, double rowFactor) {
  return Single(static_cast<double>(quotient) * columnFactor * rowFactor);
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

void PrintTable(Console& console, const ProgramState& state, const PairMember& member,
                const BaseValues& base, const std::vector<Row>& rows) {
  const bool pco2Mode = state.options.co2Choice == "p" || state.options.co2Choice == "P";
  const std::string_view scale = PhScaleText(state.options.phScale);
  const double factor1 = ColumnFactor(member.column1);
  const double factor2 = ColumnFactor(member.column2);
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
             {Scaled(BaseColumnValue(member.column1, pco2Mode, base), factor1),
              Scaled(BaseColumnValue(member.column2, pco2Mode, base), factor2), base.phOut,
              Scaled(pco2Mode ? base.pco2Out : base.fco2Out, kGasFactor)},
             Ending::LineEnd);

  for (const Row& row : rows) {
    const double rowFactor = RowFactor(row.step);
    PrintText(console, RowLabel(row.step, pco2Mode, member));
    const float v1 = Printed(row.in1, factor1, rowFactor);
    const float v2 = Printed(row.in2, factor2, rowFactor);
    if (row.hasOutput) {
      PrintUsing(console, member.picture,
                 {v1, v2, Printed(row.phOut, 1.0, rowFactor),
                  Printed(row.gasOut, kGasFactor, rowFactor)},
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
  const BaseValues base{state.input.ta,   state.input.tc, state.conditions.sal,
                        state.input.ph,   state.input.fco2, state.input.pco2,
                        state.phOut,      state.fco2Out,  state.pco2Out};
  std::vector<Row> rows;
  if (!ComputeRows(state, member, base, rows)) return;
  PrintTable(console, state, member, base, rows);
}

}  // namespace ventiq
