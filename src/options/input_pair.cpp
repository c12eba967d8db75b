// The input-pair chooser: which two of TA, TC, pH and fCO2 (or pCO2) are given.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "options/options.h"
#include "sample/sample.h"

namespace ventiq {
namespace {

constexpr std::string_view kTitle = "    Choose one of the following (#): ";
constexpr std::int16_t kAnswerColumn = 38;
constexpr InputPair kPairCount = kPairPhFco2;

// With fCO2 the list has a heading; with pCO2 it has none, so its pair lines
// start two rows higher.
constexpr std::array<std::string_view, 8> kFugacityLines = {
    "             GIVEN             CALCULATE ",
    "             -----             --------- ",
    "          1) TA, TC            pH, fCO2 ",
    "          2) TA, pH            TC, fCO2 ",
    "          3) TA, fCO2          TC, pH ",
    "          4) TC, pH            TA, fCO2 ",
    "          5) TC, fCO2          TA, pH ",
    "          6) pH, fCO2          TA, TC ",
};
constexpr std::array<std::string_view, 6> kPartialPressureLines = {
    "          1) TA, TC            pH, pCO2 ",
    "          2) TA, pH            TC, pCO2 ",
    "          3) TA, pCO2          TC, pH ",
    "          4) TC, pH            TA, pCO2 ",
    "          5) TC, pCO2          TA, pH ",
    "          6) pH, pCO2          TA, TC ",
};

template <std::size_t N>
void PrintLines(Console& console, const std::array<std::string_view, N>& lines) {
  console.LineEnd();
  for (std::string_view line : lines) PrintText(console, line, Ending::LineEnd);
}

}  // namespace

void ChooseInputPair(Console& console, InputPair& inputPair, const std::string& co2Choice) {
  const InputPair shownDefault = inputPair;
  for (;;) {
    console.ClearScreen();
    PrintUsing(console, kTitle, {shownDefault}, Ending::LineEnd);
    if (co2Choice == "f") PrintLines(console, kFugacityLines);
    if (co2Choice == "p") PrintLines(console, kPartialPressureLines);

    console.DiscardPendingKeys();
    console.MoveCursor(1, kAnswerColumn);
    // Integer entry: letters are refused there with "Redo from start".
    inputPair = console.ReadInteger("");
    if (inputPair == 0) {
      inputPair = shownDefault;
      return;
    }
    if (inputPair >= kPairTaTc && inputPair <= kPairCount) return;
    console.Beep();
  }
}

}  // namespace ventiq
