// ComputeConstants: all constants and totals of one temperature, salinity and
// pressure, in the order each step needs the results of the ones before.
#include <cstdint>
#include <string_view>

#include "chemistry/chemistry.h"
#include "chemistry/fits.h"

namespace ventiq {

std::string_view PhScaleText(PhScale scale) {
  switch (scale) {
    case PhScale::Total: return "pHtot";
    case PhScale::Seawater: return "pHsws";
    case PhScale::Free: return "pHfree";
    case PhScale::Nbs: return "pHNBS";
    case PhScale::Fresh: return "pH";
  }
  return "pH";
}

namespace {

bool InRange(std::int16_t value, std::int16_t first, std::int16_t last) {
  return value >= first && value <= last;
}

// pK raised by shift: K times 10^-shift, stored. A zero shift is no step at all.
chem::Single Shifted(chem::Single K, double shift) {
  using namespace chem;
  if (shift == 0) return K;
  Single shifted = K * Pow10(Wide(-shift));
  return shifted;
}

// Total boron times (1 + relative), stored; untouched when relative is 0.
chem::Single ShiftedTotalBoron(chem::Single TB, double relative) {
  using namespace chem;
  if (relative == 0) return TB;
  Single shifted = TB * Wide(1.0 + relative);
  return shifted;
}

// The shifts of the final constants, on the chosen scale and at pressure (a
// pK shift is the same on every scale).
void ShiftFinalConstants(const ConstantShifts& shifts, ConstantSet& k) {
  const auto shift = [](float& K, double by) { K = Shifted(K, by).value(); };
  shift(k.K1, shifts.pK1);
  shift(k.K2, shifts.pK2);
  shift(k.KB, shifts.pKB);
  shift(k.KW, shifts.pKW);
}

}  // namespace

void ApplyConstantShifts(const ConstantShifts& shifts, ConstantSet& constants, TotalSet& totals,
                         GasFactors& gas) {
  totals.TB = ShiftedTotalBoron(totals.TB, shifts.tbRelative).value();
  gas.K0 = Shifted(gas.K0, shifts.pK0).value();
  ShiftFinalConstants(shifts, constants);
}

GasFactors ComputeConstants(PhScale scale, ConstantsChoice choice, Kso4Choice kso4Choice, float S,
                            float t, float pressureDbar, ConstantSet& constants, TotalSet& totals) {
  if (!InRange(choice, 1, kLastClassicChoice)) chem::RaiseRunError(kIllegalFunctionCall);
  EngineOptions options;
  options.scale = scale;
  options.choice = choice;
  options.kso4Choice = kso4Choice;
  return ComputeConstants(options, S, t, pressureDbar, constants, totals);
}

GasFactors ComputeConstants(const ConstantsRequest& request, ConstantSet& constants, TotalSet& totals) {
  return ComputeConstants(request.options, request.S, request.t, request.pressureDbar, constants, totals);
}

GasFactors ComputeConstants(const EngineOptions& options, float S, float t, float pressureDbar,
                            ConstantSet& constants, TotalSet& totals) {
  using namespace chem;
  const ConstantsChoice choice = options.choice;
  const ConstantShifts& shifts = options.shifts;
  if (!InRange(choice, 1, kLastConstantsChoice) || !InRange(options.kso4Choice, 1, 2) ||
      !InRange(options.boronChoice, 1, 2) || !InRange(options.kfChoice, 1, 2)) {
    RaiseRunError(kIllegalFunctionCall);
  }
  const Common c = CommonQuantities(S, t, pressureDbar);

  // The totals reach the caller's table at once, before any later step can fail.
  const Single TB = ShiftedTotalBoron(TotalBoron(choice, options.boronChoice, c.S), shifts.tbRelative);
  const Single TF = TotalFluoride(c.S);
  const Single TS = TotalSulfate(c.S);
  totals.TB = TB.value();
  totals.TF = TF.value();
  totals.TS = TS.value();

  GasFactors gas;
  gas.K0 = Shifted(K0Weiss(c), shifts.pK0).value();

  const Single I = IonicStrength(c.S);
  Constants k;
  k.KSO4 = options.kso4Choice == kKso4Dickson ? Kso4Dickson(c, I) : Kso4Khoo(c, I);
  k.KF = options.kfChoice == kKfDicksonRiley ? KfDicksonRiley(c, I) : KfPerezFraga(c, TS, k.KSO4);
  const ScaleFactors atOneAtm = PhScaleFactors(TS, TF, k.KSO4, k.KF);
  const Single fH = ActivityCoefficientH(choice, c);
  gas.fH = fH.value();

  k.KB = KBoric(choice, c, atOneAtm.seawaterToTotal, fH);
  k.KW = KWater(choice, c);
  const PhosphateSilicate ps = PhosphateSilicateConstants(choice, c, I, fH);
  k.KP1 = ps.KP1;
  k.KP2 = ps.KP2;
  k.KP3 = ps.KP3;
  k.KSi = ps.KSi;
  const CarbonicPair carbonic = CarbonicConstants(choice, c, atOneAtm.seawaterToTotal, fH);
  k.K1 = carbonic.K1;
  k.K2 = carbonic.K2;

  ApplyPressure(choice, c, k);
  Save(k, constants);

  // From the seawater scale to the chosen one, with the factors at pressure
  // (at 0 bar KSO4 and KF are unchanged, and so are the factors). KF and KSO4
  // stay on the free scale.
  const ScaleFactors atPressure =
      c.P == 0 ? atOneAtm : PhScaleFactors(TS, TF, k.KSO4, k.KF);
  Single scaleFactor = 1.0f;
  switch (options.scale) {
    case PhScale::Total: scaleFactor = atPressure.seawaterToTotal; break;
    case PhScale::Free:
      scaleFactor = atPressure.seawaterToTotal / atPressure.freeToTotal;
      break;
    case PhScale::Nbs: scaleFactor = fH; break;
    case PhScale::Seawater:
    case PhScale::Fresh: break;
  }
  for (Single* entry : {&k.K1, &k.K2, &k.KW, &k.KB, &k.KP1, &k.KP2, &k.KP3, &k.KSi}) {
    *entry = *entry * scaleFactor;
  }
  Save(k, constants);
  ShiftFinalConstants(shifts, constants);

  gas.fugacityFactor = FugacityFactorWeiss(choice, c).value();
  gas.dryAirFraction = DryAirFractionWeissPrice(c).value();
  return gas;
}

}  // namespace ventiq
