// The five option choosers. Each draws its choices with the current one in the
// title, takes a pick, offers help on its subject and returns to the overview.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chemistry/chemistry.h"
#include "console/console.h"
#include "help/help.h"
#include "options/options.h"
#include "sample/option_names.h"

namespace ventiq {
namespace {

struct HelpKey {
  std::string_view upper, lower;  // the answer, in either case
  std::string_view topic;
};

struct ChooserScreen {
  std::string_view title;  // picture with the "(#)" field of the shown default
  std::int16_t column;     // answer column on row 1, just after "(#): "
  std::span<const std::string_view> choiceLines;
  std::span<const std::string_view> helpLines;
  std::span<const HelpKey> helpKeys;
};

// Input mode.
constexpr std::array<std::string_view, 2> kInputModeLines = {
    "         1) single-input mode ",
    "         2) batch-input mode ",
};
constexpr std::array<std::string_view, 1> kInputModeHelp = {
    "    Enter <I> for more information on batch-input mode. ",
};
constexpr std::array<HelpKey, 1> kInputModeKeys = {{{"I", "i", "Batch"}}};
constexpr std::array<std::string_view, 2> kInputModeValues = {"NO", "YES"};

// Constants. The two notes and the empty line after them go out with the help lines.
constexpr std::array<std::string_view, 8> kConstantsLines = {
    "         1) K1, K2 from Roy, et al, 1993 ",
    "         2) K1, K2 from Goyet and Poisson, 1989 ",
    "         3) K1, K2 from Hansson, 1973 refit by Dickson and Millero, 1987 ",
    "         4) K1, K2 from Mehrbach et al, 1973 refit by Dickson and Millero, 1987 ",
    "         5) K1, K2 from Hansson and Mehrbach refit by Dickson and Millero, 1987 ",
    "         6) GEOSECS constants (NBS scale); K1, K2 from Mehrbach et al, 1973 ",
    "         7) Constants from Peng et al (NBS scale); K1, K2 from Mehrbach et al ",
    "         8) Salinity = 0 (freshwater); K1, K2 from Millero 1979 ",
};
constexpr std::array<std::string_view, 7> kConstantsHelp = {
    "    For 6) or 7), the pH scale is set to NBS. This can be changed later. ",
    "    In each case the constants are converted to the chosen pH scale. ",
    "",
    "    For information on the constants used in general, or cases 1-5, enter <C>, ",
    "    For information on GEOSECS, enter <G>, ",
    "    For information on the Peng case, enter <P>, ",
    "    For information on the freshwater case, enter <F>. ",
};
constexpr std::array<HelpKey, 4> kConstantsKeys = {{
    {"C", "c", "Constants"},
    {"G", "g", "GEOSECS"},
    {"P", "p", "Peng"},
    {"F", "f", "Freshwater"},
}};

// fCO2 or pCO2.
constexpr std::array<std::string_view, 2> kCo2Lines = {
    "         1) fCO2, the fugacity of CO2 ",
    "         2) pCO2, the partial pressure of CO2 ",
};
constexpr std::array<std::string_view, 1> kCo2Help = {
    "    Enter <I> for more information on fCO2 and pCO2. ",
};
constexpr std::array<HelpKey, 1> kCo2Keys = {{{"I", "i", "fCO2pCO2"}}};
constexpr std::array<std::string_view, 2> kCo2Values = {"f", "p"};

// Bisulfate constant.
constexpr std::array<std::string_view, 2> kKso4Lines = {
    "         1) Dickson ",
    "         2) Khoo et al ",
};
constexpr std::array<std::string_view, 1> kKso4Help = {
    "    Enter <I> for more information on KSO4. ",
};
constexpr std::array<HelpKey, 1> kKso4Keys = {{{"I", "i", "KSO4"}}};

// pH scale.
constexpr std::array<std::string_view, 4> kPhScaleLines = {
    "         1) Total scale (mol/kg-SW) ",
    "         2) Seawater scale (mol/kg-SW) ",
    "         3) Free scale (mol/kg-SW) ",
    "         4) NBS scale (mol/kg-H2O) ",
};
constexpr std::array<std::string_view, 1> kPhScaleHelp = {
    "    Enter <I> for information on the various pH scales. ",
};
constexpr std::array<HelpKey, 1> kPhScaleKeys = {{{"I", "i", "pHScales"}}};
constexpr std::array<PhScale, 4> kPhScaleValues = {PhScale::Total, PhScale::Seawater, PhScale::Free,
                                                   PhScale::Nbs};

constexpr ChooserScreen kInputModeScreen{"    Choose one of the following (#): ", 38, kInputModeLines,
                                         kInputModeHelp, kInputModeKeys};
constexpr ChooserScreen kConstantsScreen{
    "    Choose one of the following values for the constants (#): ", 63, kConstantsLines,
    kConstantsHelp, kConstantsKeys};
constexpr ChooserScreen kCo2Screen{"    Choose one of the following (#): ", 38, kCo2Lines, kCo2Help,
                                   kCo2Keys};
// Three blanks after the colon; the answer starts on the second of them.
constexpr ChooserScreen kKso4Screen{"    Choose one of the following values for KSO4 (#):   ", 54,
                                    kKso4Lines, kKso4Help, kKso4Keys};
constexpr ChooserScreen kPhScaleScreen{"    Choose the pH scale here (#): ", 35, kPhScaleLines,
                                       kPhScaleHelp, kPhScaleKeys};

// The number of value in values (1-based), 0 when it is none of them.
template <class T, std::size_t N, class V>
std::int16_t RowOf(const std::array<T, N>& values, const V& value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] == value) return static_cast<std::int16_t>(i + 1);
  }
  return 0;
}

// Draws the chooser with the shown default in its title and reads the answer.
std::string DrawAndAsk(Console& console, const ChooserScreen& screen, std::int16_t shownDefault) {
  console.ClearScreen();
  PrintUsing(console, screen.title, {shownDefault}, Ending::LineEnd);
  console.LineEnd();
  for (std::string_view line : screen.choiceLines) PrintText(console, line, Ending::LineEnd);
  console.LineEnd();
  for (std::string_view line : screen.helpLines) PrintText(console, line, Ending::LineEnd);
  console.DiscardPendingKeys();
  console.MoveCursor(1, screen.column);
  return console.ReadLine("");
}

// Shows the help topic when the answer is one of the chooser's help keys.
bool OfferedHelp(Console& console, const ChooserScreen& screen, const std::string& answer) {
  for (const HelpKey& key : screen.helpKeys) {
    if (answer == key.upper || answer == key.lower) {
      std::string topic(key.topic);
      ShowHelp(console, topic);
      return true;
    }
  }
  return false;
}

// The shared loop of the numbered choosers: returns the picked row, or 0 when
// the option keeps its value. Numbers outside the rows ring the bell and redraw.
std::int16_t PickRow(Console& console, const ChooserScreen& screen, std::int16_t shownDefault) {
  const auto rows = static_cast<std::int16_t>(screen.choiceLines.size());
  for (;;) {
    const std::string answer = DrawAndAsk(console, screen, shownDefault);
    if (OfferedHelp(console, screen, answer)) continue;
    const std::int16_t n = NearestInteger(NumberFromText(answer));
    if (n >= 0 && n <= rows) return n;
    console.Beep();
  }
}

}  // namespace

void ChooseInputMode(Console& console, std::string& inputMode) {
  const std::int16_t n = PickRow(console, kInputModeScreen, RowOf(kInputModeValues, inputMode));
  if (n > 0) inputMode = kInputModeValues[static_cast<std::size_t>(n - 1)];
}

// Unlike the other choosers the answer is compared as a whole text, so "06" or
// "3.0" are not picks, and an unlisted answer redraws without the bell.
void ChooseConstants(Console& console, ConstantsChoice& constantsChoice, PhScale& phScale) {
  const std::int16_t shownDefault =
      (constantsChoice >= kRoy && constantsChoice <= kFreshwater) ? constantsChoice : std::int16_t{0};
  for (;;) {
    const std::string answer = DrawAndAsk(console, kConstantsScreen, shownDefault);
    if (OfferedHelp(console, kConstantsScreen, answer)) continue;
    if (answer.empty()) return;
    if (answer.size() != 1 || answer[0] < '0' + kRoy || answer[0] > '0' + kFreshwater) continue;
    const auto pick = static_cast<ConstantsChoice>(answer[0] - '0');
    if (const std::optional<PhScale> implied = ScaleImpliedBy(pick)) phScale = *implied;
    constantsChoice = pick;
    return;
  }
}

void ChooseCo2Choice(Console& console, std::string& co2Choice) {
  const std::int16_t n = PickRow(console, kCo2Screen, RowOf(kCo2Values, co2Choice));
  if (n > 0) co2Choice = kCo2Values[static_cast<std::size_t>(n - 1)];
}

void ChooseKso4(Console& console, Kso4Choice& kso4Choice) {
  const std::int16_t shownDefault = (kso4Choice == kKso4Dickson || kso4Choice == kKso4Khoo) ? kso4Choice : std::int16_t{0};
  const std::int16_t n = PickRow(console, kKso4Screen, shownDefault);
  if (n > 0) kso4Choice = n;
}

void ChoosePhScale(Console& console, PhScale& phScale) {
  if (phScale == PhScale::Fresh) return;  // the freshwater choice fixes the scale
  const std::int16_t n = PickRow(console, kPhScaleScreen, RowOf(kPhScaleValues, phScale));
  if (n > 0) phScale = kPhScaleValues[static_cast<std::size_t>(n - 1)];
}

}  // namespace ventiq
