// The reference of the Python module's tests: samples read from standard
// input, one per line, each computed alone through ComputeSample and
// ReportSample with a fresh state, as a batch record takes it.
//
// A line: constants kso4 scale pair pco2 boron kf sal tp tsi t p t_out p_out
// given1 given2 (scale 0 total, 1 seawater, 2 free, 3 NBS, 4 freshwater; pco2
// 0 or 1; the numbers as text, read as the record reader does: the nearest
// single, TP and TSi divided by 1e6). Written per sample: the error code (0, a
// run-error code, or -999 without solution), the range flags at input and at
// output conditions (SampleFitsOutOfRange, decimal), then for a computed
// sample the 56 quantities of kReportQuantities at input and at output
// conditions as the bits of each single in hex.
//
// With the argument --uncertainty a line goes on with the uncertainties of
// ta tc ph gas sal t tp tsi (TP and TSi in umol/kg-SW) and of pK0 pK1 pK2 pKB
// pKW pKspA pKspC tb, and what is written is the outcome of
// PropagateUncertainty: the error code, then for a computed sample u of every
// output (kOutputNames order, the engine's units) and the parts of the
// variance (per output, per source in UncertaintySource order), each double
// as its bits in hex.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "base/store.h"
#include "sample/report.h"
#include "sample/sample.h"
#include "sample/uncertainty.h"

namespace {

using namespace ventiq;

float ReadSingle(std::istringstream& line) {
  std::string text;
  line >> text;
  return StoreSingle(std::strtod(text.c_str(), nullptr));
}

std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

void WriteReport(const ConditionReport& r) {
  for (const ReportQuantity& q : kReportQuantities) std::printf(" %08x", Bits(r.*q.member));
}

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

UncertaintySettings ReadSettings(std::istringstream& line, InputPair pair) {
  MeasurementUncertainties m;
  double tp = 0, tsi = 0;
  line >> m.ta >> m.tc >> m.ph >> m.gas >> m.sal >> m.temp >> tp >> tsi;
  m.tp = tp / 1000000.0;
  m.tsi = tsi / 1000000.0;
  UncertaintySettings settings;
  settings.inputs = InputUncertaintiesFor(pair, m);
  ConstantUncertainties& k = settings.constants;
  line >> k.pK0 >> k.pK1 >> k.pK2 >> k.pKB >> k.pKW >> k.pKspA >> k.pKspC >> k.tbRelative;
  return settings;
}

void PropagateLine(const SampleOptions& o, const SampleConditions& c, float given1, float given2,
                   const UncertaintySettings& settings) {
  try {
    const UncertaintyBudget b = PropagateUncertainty(o, c, given1, given2, settings);
    if (b.outcome == SampleOutcome::NoSolution) {
      std::printf("-999\n");
      return;
    }
    std::printf("0");
    for (const double u : b.u) std::printf(" %016llx", static_cast<unsigned long long>(Bits(u)));
    for (const auto& parts : b.variance) {
      for (const double part : parts) {
        std::printf(" %016llx", static_cast<unsigned long long>(Bits(part)));
      }
    }
    std::printf("\n");
  } catch (const RunError& e) {
    std::printf("%d\n", e.code());
  }
}

void ComputeLine(const std::string& text, bool uncertainty) {
  std::istringstream line(text);
  int constants = 0, kso4 = 0, scale = 0, pair = 0, pco2 = 0, boron = 0, kf = 0;
  line >> constants >> kso4 >> scale >> pair >> pco2 >> boron >> kf;
  constexpr PhScale kScales[] = {PhScale::Total, PhScale::Seawater, PhScale::Free, PhScale::Nbs,
                                 PhScale::Fresh};
  SampleOptions o;
  o.constantsChoice = static_cast<ConstantsChoice>(constants);
  o.kso4Choice = static_cast<Kso4Choice>(kso4);
  o.phScale = kScales[scale];
  o.inputPair = static_cast<InputPair>(pair);
  o.pco2Given = pco2 != 0;
  o.boronChoice = static_cast<BoronChoice>(boron);
  o.kfChoice = static_cast<KfChoice>(kf);
  SampleConditions c;
  c.sal = ReadSingle(line);
  c.tp = StoreQuotient(ReadSingle(line), 1000000.0);
  c.tsi = StoreQuotient(ReadSingle(line), 1000000.0);
  c.tempIn = ReadSingle(line);
  c.presIn = ReadSingle(line);
  c.tempOut = ReadSingle(line);
  c.presOut = ReadSingle(line);
  const float given1 = ReadSingle(line);
  const float given2 = ReadSingle(line);
  if (uncertainty) {
    PropagateLine(o, c, given1, given2, ReadSettings(line, o.inputPair));
    return;
  }
  const SampleRangeFlags flags = SampleFitsOutOfRange(o, c);
  try {
    SampleState s;
    if (ComputeSample(o, c, given1, given2, s) == SampleOutcome::NoSolution) {
      std::printf("-999 %d %d\n", flags.atInput, flags.atOutput);
      return;
    }
    const SampleReport report = ReportSample(o, s);
    std::printf("0 %d %d", flags.atInput, flags.atOutput);
    WriteReport(report.in);
    WriteReport(report.out);
    std::printf("\n");
  } catch (const RunError& e) {
    std::printf("%d %d %d\n", e.code(), flags.atInput, flags.atOutput);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool uncertainty = argc > 1 && std::strcmp(argv[1], "--uncertainty") == 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty()) ComputeLine(line, uncertainty);
  }
  return 0;
}
