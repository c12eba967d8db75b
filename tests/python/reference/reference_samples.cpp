// The reference of the Python module's tests: samples read from standard
// input, one per line, each computed alone through ComputeSample and
// ReportSample with a fresh state, as a batch record takes it.
//
// A line: constants kso4 scale pair pco2 sal tp tsi t p t_out p_out given1 given2
// (scale 0 total, 1 seawater, 2 free, 3 NBS, 4 freshwater; pco2 0 or 1; the
// numbers as text, read as the record reader does: the nearest single, TP and
// TSi divided by 1e6). Written per sample: the error code (0, a run-error code,
// or -999 without solution), then the 56 quantities of kReportQuantities at
// input and at output conditions as the bits of each single in hex.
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

void ComputeLine(const std::string& text) {
  std::istringstream line(text);
  int constants = 0, kso4 = 0, scale = 0, pair = 0, pco2 = 0;
  line >> constants >> kso4 >> scale >> pair >> pco2;
  constexpr PhScale kScales[] = {PhScale::Total, PhScale::Seawater, PhScale::Free, PhScale::Nbs,
                                 PhScale::Fresh};
  SampleOptions o;
  o.constantsChoice = static_cast<ConstantsChoice>(constants);
  o.kso4Choice = static_cast<Kso4Choice>(kso4);
  o.phScale = kScales[scale];
  o.inputPair = static_cast<InputPair>(pair);
  o.pco2Given = pco2 != 0;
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
  try {
    SampleState s;
    if (ComputeSample(o, c, given1, given2, s) == SampleOutcome::NoSolution) {
      std::printf("-999\n");
      return;
    }
    const SampleReport report = ReportSample(o, s);
    std::printf("0");
    WriteReport(report.in);
    WriteReport(report.out);
    std::printf("\n");
  } catch (const RunError& e) {
    std::printf("%d\n", e.code());
  }
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty()) ComputeLine(line);
  }
  return 0;
}
