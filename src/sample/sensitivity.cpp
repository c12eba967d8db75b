// The sensitivity rows of one sample, as the sensitivity page computes them.
#include "sample/sensitivity.h"

#include "base/store.h"
#include "chemistry/chemistry.h"

namespace ventiq {
namespace {

using Step = SensitivityStep;
using Column = SensitivityColumn;

constexpr std::uint16_t Bit(Step step) {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(step));
}
constexpr std::uint16_t kAllRows = 0x3ff;

// Rows without output columns other than K0 occur for pair 1 only.
constexpr std::array<SensitivityPlan, 6> kPlans = {{
    {Step::Ta, Step::Tc, Column::Ph, Column::Gas,
     static_cast<std::uint16_t>(Bit(Step::Ta) | Bit(Step::Tc) | Bit(Step::Salinity))},
    {Step::Ta, Step::Ph, Column::Tc, Column::Gas, static_cast<std::uint16_t>(kAllRows & ~Bit(Step::K0))},
    {Step::Ta, Step::Fco2, Column::Tc, Column::Ph, kAllRows},
    {Step::Tc, Step::Ph, Column::Ta, Column::Gas, static_cast<std::uint16_t>(kAllRows & ~Bit(Step::K0))},
    {Step::Tc, Step::Fco2, Column::Ta, Column::Ph, kAllRows},
    {Step::Ph, Step::Fco2, Column::Ta, Column::Tc, kAllRows},
}};

// The carbonate values of one input solve. TA and TC live in the trial's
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

float Quotient(float stepped, float base, float step) {
  return StoreSingle((static_cast<double>(stepped) - base) / step);
}

// The K steps scale the constant by (1 + step / 100).
float ScaledConstant(float k, float stepPercent) {
  return StoreSingle(static_cast<double>(k) * (1.0 + static_cast<double>(stepPercent) / 100.0));
}

}  // namespace

const SensitivityPlan& SensitivityPlanFor(InputPair pair) {
  return kPlans[static_cast<std::size_t>(pair >= 1 && pair <= 6 ? pair - 1 : 0)];
}

SensitivityBase SensitivityBaseOf(const SampleState& s) {
  return {s.input.ta, s.input.tc, s.conditions.sal, s.input.ph, s.input.fco2, s.input.pco2,
          s.phOut,    s.fco2Out,  s.pco2Out};
}

double SensitivityRowFactor(Step step) {
  switch (step) {
    case Step::Ta:
    case Step::Tc:
    case Step::Fco2: return 0.000001;
    case Step::Ph: return 0.001;
    case Step::Pressure: return 100.0;
    default: return 1.0;
  }
}

double SensitivityColumnFactor(Column column) { return column == Column::Ph ? 1.0 : 1000000.0; }

float SensitivityBaseValue(Column column, bool pco2Mode, const SensitivityBase& base) {
  switch (column) {
    case Column::Ta: return base.ta;
    case Column::Tc: return base.tc;
    case Column::Ph: return base.ph;
    case Column::Gas: return pco2Mode ? base.pco2 : base.fco2;
  }
  return 0;
}

float SensitivityPrinted(float quotient, double columnFactor, double rowFactor) {
  return StoreSingle(static_cast<double>(quotient) * columnFactor * rowFactor);
}

// The steps run on a copy of the sample's state: TA, TC and salinity are
// stepped there, and the solvers of the pair recipe overwrite them there, so
// the sample itself keeps its values on every way out. As on the driver's
// road, TA and TC carry from one step to the next (a choice-7 solve may leave
// TA changed in its last bit); a stepped TA, TC or salinity gets its base
// value back after its own step. The constants and totals of the last
// recomputation are handed back to the sample's state, also when a run error
// abandons the page.
bool ComputeSensitivityRows(const SampleOptions& options, SampleState& state, const SensitivityBase& base,
                            std::vector<SensitivityRow>& rows) {
  const SensitivityPlan& member = SensitivityPlanFor(options.inputPair);
  const SampleConditions& conditions = state.conditions;
  const bool pco2Mode = options.pco2Given;

  SampleState trial = state;
  struct HandBackTables {
    SampleState& trial;
    SampleState& state;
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
      case Step::Ta: ta = StoreSingle(static_cast<double>(base.ta) + size); break;
      case Step::Tc: tc = StoreSingle(static_cast<double>(base.tc) + size); break;
      case Step::Ph: v.ph = StoreSingle(static_cast<double>(base.ph) + size); break;
      case Step::Fco2: v.fco2 = StoreSingle(static_cast<double>(base.fco2) + size); break;
      case Step::Salinity: sal = StoreSingle(static_cast<double>(base.sal) + size); break;
      case Step::Temperature: t = StoreSingle(static_cast<double>(t) + size); break;
      case Step::Pressure: p = StoreSingle(static_cast<double>(p) + size); break;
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
      v.fco2 = StoreSingle(static_cast<double>(base.pco2) * gas.fugacityFactor);
    }

    // The pair's recipe at input conditions, with the constants as they stand.
    trial.workPh = v.ph;
    trial.workFco2 = v.fco2;
    trial.workPco2 = v.pco2;
    if (!SolveGivenPair(options, trial, RunDirectly{}, PairConstants::AsTheyStand)) return false;
    v.ph = trial.workPh;
    v.fco2 = trial.workFco2;
    v.pco2 = trial.workPco2;

    // In pCO2 mode the fCO2 step of 1 uatm is a pCO2 step of 1 uatm divided by
    // the fugacity factor at input conditions; its row is per uatm of pCO2.
    float divisor = size;
    if (pco2Mode && step == Step::Fco2) {
      divisor = StoreSingle(static_cast<double>(size) / gas.fugacityFactor);
    }

    SensitivityRow row{step, (member.outputRows & Bit(step)) != 0};
    row.in1 = Quotient(ColumnValue(member.column1, pco2Mode, ta, tc, v),
                       SensitivityBaseValue(member.column1, pco2Mode, base), divisor);
    row.in2 = Quotient(ColumnValue(member.column2, pco2Mode, ta, tc, v),
                       SensitivityBaseValue(member.column2, pco2Mode, base), divisor);
    if (row.hasOutput) {
      // The output solve always runs at the output conditions with the
      // unscaled constants; only the stepped TA, TC or salinity carry over.
      const PhFco2Pco2 out = SolveFromTaTc(EngineOptionsOf(options), ta, tc, sal, trial.constants,
                                           trial.totals, conditions.tempOut, conditions.presOut,
                                           options.solver);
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

}  // namespace ventiq
