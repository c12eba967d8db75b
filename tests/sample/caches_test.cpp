// What the road of a sample keeps: each kept result is taken only for the
// very arguments that made it.
#include "sample/caches.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "sample/sample.h"

namespace ventiq {
namespace {

bool SameFloats(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A pH solve keeps the two solves of the Revelle factor that follows it;
// the factor takes them only for the TA, TC and tables they were made for
// (with choice 7, the TA raised again after the solve), and solves as usual
// for any other bits.
TEST(TaTcSolvesAhead, SolvesKeptServeOnlyTheirOwnBits) {
  for (ConstantsChoice choice : {1, 7}) {
    ConstantSet k, warmer;
    TotalSet totals, warmerTotals;
    totals.TP = warmerTotals.TP = 2e-6f;
    totals.TSi = warmerTotals.TSi = 5e-5f;
    const GasFactors gas = ComputeConstants(PhScale::Total, choice, 1, 35.0f, 10.0f, 0.0f, k, totals);
    ComputeConstants(PhScale::Total, choice, 1, 35.0f, 25.0f, 0.0f, warmer, warmerTotals);
    const float TA = choice == 7 ? LowerTaByTp(0.0023f, totals) : 0.0023f;
    const float raised = choice == 7 ? RaiseTaByTp(TA, totals) : TA;
    const float TC = 0.0021f;
    TaTcSolvesAhead ahead;
    const float pH = SolvePhFromTaTcAhead(TA, TC, k, totals, choice, raised, ahead, kSolverClassic);
    EXPECT_TRUE(SameBits(pH, SolvePhFromTaTc(TA, TC, k, totals))) << choice;
    const auto revelle = [&](float ta, float tc, const ConstantSet& kk, const TotalSet& tt,
                             const TaTcSolvesAhead* kept) {
      return kept != nullptr ? ComputeRevelleFactorAhead(choice, ta, tc, gas.K0, kk, tt, *kept, kSolverClassic)
                             : ComputeRevelleFactor(choice, ta, tc, gas.K0, kk, tt);
    };
    EXPECT_TRUE(SameBits(revelle(raised, TC, k, totals, &ahead), revelle(raised, TC, k, totals, nullptr)));
    const struct {
      float TA, TC;
      const ConstantSet* k;
      const TotalSet* totals;
    } kOthers[] = {{raised * 1.01f, TC, &k, &totals},
                   {raised, TC * 0.99f, &k, &totals},
                   {raised, TC, &warmer, &warmerTotals}};
    for (const auto& o : kOthers) {
      const float withAhead = revelle(o.TA, o.TC, *o.k, *o.totals, &ahead);
      EXPECT_TRUE(SameBits(withAhead, revelle(o.TA, o.TC, *o.k, *o.totals, nullptr))) << choice;
      EXPECT_FALSE(SameBits(withAhead, revelle(raised, TC, k, totals, nullptr))) << choice;
    }
  }
}

// The tables made ahead at the output conditions of one sample (pair 1) are
// what the next sample's input conditions ask for when they are the same
// conditions: they may be taken only for the very request that made them.
// A sample of options and conditions A, then one of B through the same
// state, gives what B gives on a fresh state, for each B that differs from
// A in one field of the request, and for B equal to A's request (taken).
// A solve kept for one solver serves no other: a river water on which the
// classic iteration cycles (Roy et al, TA 100, TC 60 umol/kg-SW, S 0.05,
// 5 deg C, TSi 150) keeps run error 6 for the classic solver, and the
// bracketed solver, asked next for the very same bits, solves it (pH 9.3178
// by bisection).
TEST(TaTcSolvesAhead, SolvesKeptForOneSolverServeNoOther) {
  ConstantSet k;
  TotalSet totals;
  totals.TSi = 150e-6f;
  EngineOptions o;
  ComputeConstants(o, 0.05f, 5.0f, 0.0f, k, totals);
  const float TA = 100e-6f, TC = 60e-6f;
  TaTcSolvesAhead ahead;
  try {
    SolvePhFromTaTcAhead(TA, TC, k, totals, kRoy, TA, ahead, kSolverClassic);
    ADD_FAILURE() << "the classic solve was expected to cycle";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), kOverflow);
  }
  ASSERT_NE(ahead.Find(TA, TC, k, totals, kSolverClassic), nullptr);
  EXPECT_EQ(ahead.Find(TA, TC, k, totals, kSolverBracketed), nullptr);
  EXPECT_NEAR(SolvePhFromTaTcAhead(TA, TC, k, totals, kRoy, TA, ahead, kSolverBracketed), 9.3178f, 0.00005f);
  float ta = TA, tc = TC;
  EXPECT_TRUE(std::isfinite(ComputeRevelleFactorAhead(kRoy, ta, tc, 0.05f, k, totals, ahead, kSolverBracketed)));
}

TEST(SampleCaches, TablesKeptForOneRequestServeNoOther) {
  SampleOptions a;
  a.inputPair = kPairTaTc;
  SampleConditions outIsNextIn;  // A's output conditions are B's input ones
  outIsNextIn.sal = 35;
  outIsNextIn.tp = 2e-6f;
  outIsNextIn.tsi = 5e-5f;
  outIsNextIn.tempIn = 20;
  outIsNextIn.presIn = 0;
  outIsNextIn.tempOut = 5;
  outIsNextIn.presOut = 3000;
  SampleConditions next = outIsNextIn;
  next.tempIn = 5;
  next.presIn = 3000;
  next.tempOut = 25;
  next.presOut = 0;
  const struct {
    const char* field;
    std::function<void(SampleOptions&, SampleConditions&)> change;
  } kCases[] = {
      {"none", [](SampleOptions&, SampleConditions&) {}},
      {"scale", [](SampleOptions& o, SampleConditions&) { o.phScale = PhScale::Seawater; }},
      {"choice", [](SampleOptions& o, SampleConditions&) { o.constantsChoice = kMehrbach; }},
      {"kso4Choice", [](SampleOptions& o, SampleConditions&) { o.kso4Choice = kKso4Khoo; }},
      {"boronChoice", [](SampleOptions& o, SampleConditions&) { o.boronChoice = kBoronLee; }},
      {"kfChoice", [](SampleOptions& o, SampleConditions&) { o.kfChoice = kKfPerezFraga; }},
      {"pK0", [](SampleOptions& o, SampleConditions&) { o.shifts.pK0 = 0.002; }},
      {"pK1", [](SampleOptions& o, SampleConditions&) { o.shifts.pK1 = 0.01; }},
      {"pK2", [](SampleOptions& o, SampleConditions&) { o.shifts.pK2 = 0.01; }},
      {"pKB", [](SampleOptions& o, SampleConditions&) { o.shifts.pKB = 0.01; }},
      {"pKW", [](SampleOptions& o, SampleConditions&) { o.shifts.pKW = 0.01; }},
      {"tbRelative", [](SampleOptions& o, SampleConditions&) { o.shifts.tbRelative = 0.02; }},
      {"S", [](SampleOptions&, SampleConditions& c) { c.sal = 34.5f; }},
      {"t", [](SampleOptions&, SampleConditions& c) { c.tempIn = 5.5f; }},
      {"pressure", [](SampleOptions&, SampleConditions& c) { c.presIn = 3100; }},
  };
  const auto results = [](const SampleState& s) {
    const DerivedResults& i = s.derivedIn;
    const DerivedResults& o = s.derivedOut;
    return std::vector<float>{s.input.ta, s.input.tc, s.input.ph, s.input.fco2, s.input.pco2, s.phOut,
                              s.fco2Out,  s.pco2Out,  i.hco3,     i.co3,        i.bAlk,       i.oh,
                              i.pAlk,     i.siAlk,    i.revelle,  i.omegaCa,    i.omegaAr,    i.xco2,
                              o.hco3,     o.co3,      o.revelle,  o.omegaCa,    o.xco2};
  };
  // The tables of a request, to see that B's are not A's.
  const auto tables = [](const SampleOptions& o, const SampleConditions& c, float t, float p) {
    ConstantSet k;
    TotalSet totals;
    const GasFactors gas = ComputeConstants(ConstantsRequest{c.sal, t, p, EngineOptionsOf(o)}, k, totals);
    return std::vector<float>{k.K1,     k.K2,     k.KW,  k.KB,  k.KF,  k.KSO4, k.KP1,
                              k.KP2,    k.KP3,    k.KSi, totals.TB, totals.TF, totals.TS, gas.K0,
                              gas.fH,   gas.fugacityFactor, gas.dryAirFraction};
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.field);
    SampleOptions b = a;
    SampleConditions atB = next;
    c.change(b, atB);
    const bool same = std::string_view(c.field) == "none";
    EXPECT_EQ(SameFloats(tables(a, outIsNextIn, outIsNextIn.tempOut, outIsNextIn.presOut),
                         tables(b, atB, atB.tempIn, atB.presIn)),
              same);
    SampleState reused, fresh;
    ASSERT_EQ(ComputeSample(a, outIsNextIn, 2300, 2100, reused), SampleOutcome::Computed);
    ASSERT_EQ(ComputeSample(b, atB, 2300, 2100, reused), SampleOutcome::Computed);
    ASSERT_EQ(ComputeSample(b, atB, 2300, 2100, fresh), SampleOutcome::Computed);
    EXPECT_TRUE(SameFloats(results(reused), results(fresh)));
  }
}

// The solubility products kept for two conditions serve only their own
// arguments: a sequence that returns to kept ones and moves each argument
// gets, each time, what ComputeSolubilityProducts forms afresh; products
// whose forming fails (GEOSECS at S = 0) are not kept and fail again.
TEST(SolubilityMemo, ProductsKeptServeOnlyTheirOwnBits) {
  ConstantShifts none, aragonite, calcite;
  aragonite.pKspA = 0.02;
  calcite.pKspC = -0.02;
  const struct {
    ConstantsChoice choice;
    const ConstantShifts* shifts;
    float S, t, p;
  } kSequence[] = {
      {kRoy, &none, 35, 20, 0},       {kRoy, &none, 35, 5, 3000},     {kRoy, &none, 35, 20, 0},
      {kRoy, &aragonite, 35, 20, 0},  {kRoy, &calcite, 35, 20, 0},    {kGeosecs, &none, 35, 20, 0},
      {kRoy, &none, 34.5f, 20, 0},    {kRoy, &none, 35, 20.5f, 0},    {kRoy, &none, 35, 20, 10},
      {kRoy, &none, 35, 5, 3000},     {kRoy, &none, 35, 5, 3000},
  };
  SolubilityMemo memo;
  for (const auto& c : kSequence) {
    const SolubilityProducts kept = memo.Of(c.choice, *c.shifts, c.S, c.t, c.p);
    const SolubilityProducts fresh = ComputeSolubilityProducts(c.choice, *c.shifts, c.S, c.t, c.p);
    EXPECT_TRUE(SameBits(kept, fresh)) << c.choice << " " << c.S << " " << c.t << " " << c.p;
  }
  for (int time = 0; time < 2; ++time) {
    EXPECT_THROW(memo.Of(kGeosecs, none, 0, 20, 0), RunError);
  }
}

}  // namespace
}  // namespace ventiq
