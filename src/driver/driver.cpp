// The run driver: program start, the main loop, the computation of one sample
// at input and at output conditions, and the end-of-batch question.
//
// Every procedure here is written as the sequence of its numbered steps, and
// each numbered step is one RunStep call (see control.h): a run error inside a
// step abandons the rest of that step only, the error trap reports it, and on
// its continue choice the procedure goes on with the next step. Where a
// numbered step holds several statements that must survive each other's
// failure (lowering TA by TP, the solver, raising TA again), each statement is
// a nested step of its own, so a failed solver still gets TA restored.
#include "driver/driver.h"

#include <cmath>
#include <string>

#include "batch/batch.h"
#include "chemistry/chemistry.h"
#include "driver/console/console.h"
#include "driver/control.h"
#include "help/help.h"
#include "options/options.h"
#include "screens/screens.h"

namespace ventiq {
namespace {

constexpr ConstantsChoice kPeng = 7;

bool IsBatch(const ProgramState& state) { return state.options.inputMode == "YES"; }
bool IsPeng(const ProgramState& state) { return state.options.constantsChoice == kPeng; }

// Store in single, evaluate in double: every sum, product and quotient of the
// driver is formed in double and rounded once when stored. A result beyond the
// single range is an overflow and a zero divisor a division by zero, run errors
// like those of the engine.
float Stored(double value) {
  const auto single = static_cast<float>(value);
  if (std::isinf(single)) throw RunError(kOverflow);
  return single;
}

float Quotient(double numerator, double denominator) {
  if (denominator == 0.0) throw RunError(kDivisionByZero);
  return Stored(numerator / denominator);
}

float Product(double a, double b) { return Stored(a * b); }

// The Peng et al (1987) constants define alkalinity with TP counted in it; the
// solvers work with the alkalinity of the other choices.
void LowerTaByTp(ProgramState& state) {
  state.input.ta = Stored(static_cast<double>(state.input.ta) - static_cast<double>(state.totals.TP));
}
void RaiseTaByTp(ProgramState& state) {
  state.input.ta = Stored(static_cast<double>(state.input.ta) + static_cast<double>(state.totals.TP));
}

// ComputeConstants at tempNow and presNow, then K1 and K2 singly.
void ComputeConstantsNow(ProgramState& state) {
  const GasFactors gas =
      ComputeConstants(state.options.phScale, state.options.constantsChoice, state.options.kso4Choice,
                       state.conditions.sal, state.tempNow, state.presNow, state.constants, state.totals);
  state.k0 = gas.K0;
  state.fH = gas.fH;
  state.fugacityFactor = gas.fugacityFactor;
  state.dryAirFraction = gas.dryAirFraction;
  state.k1 = state.constants.K1;
  state.k2 = state.constants.K2;
}

// The typed gas value, and the other one through the input-condition fugacity factor.
void EnterGasValue(Console& console, ProgramState& state) {
  if (state.options.co2Choice == "f") {
    RunStep(console, state, [&] { EnterFco2(console, state.workFco2); });
    RunStep(console, state,
            [&] { state.workPco2 = Quotient(state.workFco2, state.fugacityFactor); });
  } else if (state.options.co2Choice == "p") {
    RunStep(console, state, [&] { EnterPco2(console, state.workPco2); });
    RunStep(console, state,
            [&] { state.workFco2 = Product(state.workPco2, state.fugacityFactor); });
  }
}

// Step 5 in single-input mode: the prompts of the pair, in the order of the pair.
void EnterGivenValues(Console& console, ProgramState& state) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  const auto ta = [&] { EnterTa(console, state.input.ta); };
  const auto tc = [&] { EnterTc(console, state.input.tc); };
  const auto ph = [&] { EnterPh(console, state.options.phScale, state.workPh); };
  const auto gas = [&] { EnterGasValue(console, state); };
  switch (state.options.inputPair) {
    case 1: step(ta); step(tc); break;
    case 2: step(ta); step(ph); break;
    case 3: step(ta); step(gas); break;
    case 4: step(tc); step(ph); break;
    case 5: step(tc); step(gas); break;
    case 6: step(ph); step(gas); break;
    default: break;
  }
}

// Step 6: the pair's solvers at input conditions. Returns false when pair 5
// has no solution; the computation then stops.
bool SolveGivenPair(Console& console, ProgramState& state) {
  ProgramState& s = state;
  const auto step = [&](auto&& body) { RunStep(console, s, body); };
  const auto lowerTa = [&] { if (IsPeng(s)) LowerTaByTp(s); };
  const auto raiseTa = [&] { if (IsPeng(s)) RaiseTaByTp(s); };
  const auto fco2FromTcPh = [&] {
    s.workFco2 = SolveFco2FromTcPh(s.input.tc, s.workPh, s.k0, s.k1, s.k2);
  };
  const auto pco2FromFco2 = [&] { s.workPco2 = Quotient(s.workFco2, s.fugacityFactor); };
  const auto taFromTcPh = [&] { s.input.ta = SolveTaFromTcPh(s.input.tc, s.workPh, s.constants, s.totals); };
  const auto tcFromTaPh = [&] { s.input.tc = SolveTcFromTaPh(s.input.ta, s.workPh, s.constants, s.totals); };

  switch (s.options.inputPair) {
    case 1:  // TA, TC: recomputes the constants and makes the choice-7 adjustment itself.
      step([&] {
        const PhFco2Pco2 out =
            SolveFromTaTc(s.options.phScale, s.options.constantsChoice, s.options.kso4Choice, s.input.ta,
                          s.input.tc, s.conditions.sal, s.constants, s.totals, s.tempNow, s.presNow);
        s.workPh = out.pH;
        s.workFco2 = out.fCO2;
        s.workPco2 = out.pCO2;
      });
      break;
    case 2:  // TA, pH
      step(lowerTa);
      step(tcFromTaPh);
      step(raiseTa);
      step(fco2FromTcPh);
      step(pco2FromFco2);
      break;
    case 3:  // TA, fCO2
      step(lowerTa);
      step([&] { s.workPh = SolvePhFromTaFco2(s.input.ta, s.workFco2, s.k0, s.constants, s.totals); });
      step(tcFromTaPh);
      step(raiseTa);
      break;
    case 4:  // TC, pH
      step(taFromTcPh);
      step(raiseTa);
      step(fco2FromTcPh);
      step(pco2FromFco2);
      break;
    case 5:  // TC, fCO2: no solution when K0 fCO2 / TC is 1 or more.
      step([&] { s.workPh = SolvePhFromTcFco2(s.input.tc, s.workFco2, s.k0, s.k1, s.k2); });
      if (s.workPh == kNoSolution) return false;
      step(taFromTcPh);
      step(raiseTa);
      break;
    case 6:  // pH, fCO2
      step([&] { s.input.tc = SolveTcFromPhFco2(s.workPh, s.workFco2, s.k0, s.k1, s.k2); });
      step(taFromTcPh);
      step(raiseTa);
      break;
    default: break;
  }
  return true;
}

// Pair 5 without solution: the no-solution screen, or a line of -999 values
// (one more when the missing-value flag column is written).
void ReportNoSolution(Console& console, ProgramState& state) {
  if (IsBatch(state)) {
    WriteFillerLine(console, state, kNoSolution, state.batch.mvFlag == "Y" ? 13 : 12);
  } else {
    ShowNoSolution(console);
  }
}

void StoreSpeciation(ProgramState& state, float pH, DerivedResults& derived) {
  const Speciation species = ComputeSpeciation(pH, state.input.tc, state.constants, state.totals);
  derived.hco3 = species.HCO3;
  derived.co3 = species.CO3;
  derived.bAlk = species.BAlk;
  derived.oh = species.OH;
  derived.pAlk = IsPeng(state)
                     ? Stored(static_cast<double>(species.PAlk) + static_cast<double>(state.totals.TP))
                     : species.PAlk;
  derived.siAlk = species.SiAlk;
  state.hfree = species.Hfree;
  state.hso4 = species.HSO4;
  state.hf = species.HF;
}

void StoreSaturation(ProgramState& state, float pH, DerivedResults& derived) {
  const Saturation omega = ComputeSaturation(state.options.constantsChoice, state.conditions.sal,
                                             state.tempNow, state.presNow, state.input.tc, pH,
                                             state.k1, state.k2);
  derived.omegaCa = omega.omegaCa;
  derived.omegaAr = omega.omegaAr;
}

// Main loop step 6: one sample typed at the keyboard.
void RunSingleSample(Console& console, ProgramState& state) {
  bool solved = true;
  RunStep(console, state,
          [&] { EnterSampleConditions(console, state.options.constantsChoice, state.conditions); });
  RunStep(console, state, [&] { solved = SolveAtInputConditions(console, state); });
  if (!solved) return;  // back to step 1 of the main loop
  RunStep(console, state, [&] { SolveAtOutputConditions(console, state); });
  RunStep(console, state, [&] { BrowseResults(console, state); });
}

// One pass of the main loop.
void RunMainLoopPass(Console& console, ProgramState& state) {
  // 1. The next sample's defaults are the last sample's values at input conditions.
  RunStep(console, state, [&] {
    state.workPh = state.input.ph;
    state.workFco2 = state.input.fco2;
    state.workPco2 = state.input.pco2;
  });
  // 2.
  RunStep(console, state, [&] { state.runStage = 0; });
  // 3.
  RunStep(console, state, [&] { ShowOptionsOverview(console, state.options); });
  // 4.
  RunStep(console, state,
          [&] { ChooseInputPair(console, state.options.inputPair, state.options.co2Choice); });
  // 5.
  if (IsBatch(state)) {
    RunStep(console, state, [&] { RunBatchBranch(console, state); });
    return;
  }
  // 6.
  RunStep(console, state, [&] { RunSingleSample(console, state); });
}

[[noreturn]] void RunMainLoop(Console& console, ProgramState& state) {
  for (;;) {
    try {
      // The pass as a whole is a step too, so that nothing between its steps
      // can escape the trap.
      RunStep(console, state, [&] { RunMainLoopPass(console, state); });
    } catch (const RestartMainLoop&) {
      // The trap has closed every file; the next pass starts at step 1.
    } catch (const RunError&) {
      // A failure inside the trap's own dialog at the outermost level: start
      // the pass again, as the trap's restart would.
      state.files.CloseAll();
    }
  }
}

}  // namespace

bool SolveAtInputConditions(Console& console, ProgramState& state) {
  ProgramState& s = state;
  const auto step = [&](auto&& body) { RunStep(console, s, body); };
  bool solved = true;

  step([&] { s.runStage = 4; });                                                      // 1
  step([&] { s.totals.TP = s.conditions.tp; s.totals.TSi = s.conditions.tsi; });     // 2
  step([&] { s.tempNow = s.conditions.tempIn; s.presNow = s.conditions.presIn; });   // 3
  step([&] { ComputeConstantsNow(s); });                                              // 4
  step([&] {                                                                          // 5
    if (IsBatch(s)) {
      TakeGivenValues(s);
    } else {
      EnterGivenValues(console, s);
    }
  });
  step([&] { solved = SolveGivenPair(console, s); });                                 // 6
  if (!solved) {
    step([&] { ReportNoSolution(console, s); });
    return false;
  }
  step([&] { if (IsBatch(s)) WritePairValues(console, s); });                         // 7
  step([&] {                                                                          // 8
    s.input.ph = s.workPh;
    s.input.fco2 = s.workFco2;
    s.input.pco2 = s.workPco2;
  });
  step([&] { StoreSpeciation(s, s.workPh, s.derivedIn); });                           // 9
  step([&] {                                                                          // 10
    s.derivedIn.revelle = ComputeRevelleFactor(s.options.constantsChoice, s.input.ta, s.input.tc,
                                               s.k0, s.constants, s.totals);
  });
  step([&] { s.k1 = s.constants.K1; s.k2 = s.constants.K2; });                        // 11
  step([&] { StoreSaturation(s, s.workPh, s.derivedIn); });                           // 12
  step([&] { s.derivedIn.xco2 = Quotient(s.input.pco2, s.dryAirFraction); });         // 13
  return true;
}

void SolveAtOutputConditions(Console& console, ProgramState& state) {
  ProgramState& s = state;
  const auto step = [&](auto&& body) { RunStep(console, s, body); };

  step([&] {                                                                          // 14
    step([&] { s.tempNow = s.conditions.tempOut; s.presNow = s.conditions.presOut; });
    step([&] { ComputeConstantsNow(s); });
  });
  step([&] {                                                                          // 15
    step([&] { if (IsPeng(s)) LowerTaByTp(s); });
    step([&] { s.workPh = SolvePhFromTaTc(s.input.ta, s.input.tc, s.constants, s.totals); });
    step([&] { if (IsPeng(s)) RaiseTaByTp(s); });
  });
  step([&] {                                                                          // 16
    step([&] { s.workFco2 = SolveFco2FromTcPh(s.input.tc, s.workPh, s.k0, s.k1, s.k2); });
    step([&] { s.workPco2 = Quotient(s.workFco2, s.fugacityFactor); });
  });
  step([&] { s.phOut = s.workPh; s.fco2Out = s.workFco2; s.pco2Out = s.workPco2; });  // 17
  step([&] {                                                                          // 18
    step([&] { StoreSpeciation(s, s.workPh, s.derivedOut); });
    step([&] {
      s.derivedOut.revelle = ComputeRevelleFactor(s.options.constantsChoice, s.input.ta, s.input.tc,
                                                  s.k0, s.constants, s.totals);
    });
  });
  step([&] { StoreSaturation(s, s.workPh, s.derivedOut); });                          // 19
  step([&] { s.derivedOut.xco2 = Quotient(s.pco2Out, s.dryAirFraction); });           // 20
}

void AskAnotherRun(Console& console, ProgramState& state) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  step([&] { console.DiscardPendingKeys(); });  // 1
  step([&] {                                    // 2: rows 23 and 24 blank, no scroll
    console.MoveCursor(23, 1);
    PrintText(console, Blanks(80), Ending::LineEnd);
    PrintText(console, Blanks(80));
  });
  step([&] {  // 3
    console.MoveCursor(24, 1);
    state.answer = console.ReadLine("    ANOTHER? (Y): ");
  });
  step([&] {  // 4
    if (!state.answer.empty() && state.answer != "y" && state.answer != "Y") {
      console.ClearScreen();
      throw EndProgram{};
    }
  });
}

int RunProgram(Console& console) {
  ProgramState state;
  try {
    try {
      // 1. The trap is armed: from here on every step runs inside RunStep.
      // 2.
      RunStep(console, state, [&] { ShowBanner(console); });
      // 3.
      RunStep(console, state, [&] {
        state.helpTopic = "General";
        ShowHelp(console, state.helpTopic);
      });
      // 4.
      RunStep(console, state, [&] { SetDefaults(state); });
    } catch (const RestartMainLoop&) {
      // A restart chosen during start-up leads to the main loop as well; the
      // state already holds its start values.
    }
    // 5.
    RunMainLoop(console, state);
  } catch (const EndProgram&) {
    // Whoever ended the program has left the screen as it should stay.
  } catch (const InputExhausted&) {
    // The answers have run out: end as "E" at the options overview does.
    console.ClearScreen();
  }
  state.files.CloseAll();
  return 0;
}

}  // namespace ventiq
