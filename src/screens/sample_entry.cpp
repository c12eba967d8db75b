// Single-input mode: the conditions form and the prompts for the two given
// carbonate parameters. Every prompt shows the value held as its default; an
// empty line keeps it. After each entry the prompt row is overwritten by a
// short echo line, so the finished form reads as a summary of the sample.
#include "screens/sample_entry.h"

#include <string>

#include "base/store.h"
#include "console/console.h"
#include "number_text/format.h"
#include "screens/screens.h"

namespace ventiq {
namespace {

constexpr int kEchoBlanks = 40;
constexpr int kPressureEchoBlanks = 45;

// Steps 2 to 5 of an entry, once the prompt has been printed at the cursor.
void ReadAndEcho(Console& console, std::int16_t row, std::string_view echoPicture, float& value,
                 double factor, int trailingBlanks) {
  console.DiscardPendingKeys();
  const std::string line = console.ReadLine("");
  if (!line.empty()) {
    // The typed number is in display units; it is stored in single precision.
    value = static_cast<float>(NumberFromText(line) / factor);
  }
  console.MoveCursor(row, 1);
  PrintUsing(console, echoPicture, {ShownTimes(value, factor)});
  PrintText(console, Blanks(trailingBlanks), Ending::LineEnd);
}

// The given-parameter prompts print on the row the cursor is on, without
// moving to its first column.
void PromptOnCursorRow(Console& console, std::string_view promptPicture,
                       std::string_view echoPicture, float& value, double factor) {
  const std::int16_t row = console.CursorRow();
  PrintUsing(console, promptPicture, {ShownTimes(value, factor)});
  ReadAndEcho(console, row, echoPicture, value, factor, kEchoBlanks);
}

constexpr std::string_view kSalPrompt = "    Enter Sal (##.##): ";
constexpr std::string_view kSalEcho = "    Sal  =  ##.## ";
constexpr std::string_view kGeosecsNote =
    "    GEOSECS did not include the effects of phosphate and silicate. ";
constexpr std::string_view kPhosPrompt = "    Enter total phosphate in umol/kg-SW (##.#): ";
constexpr std::string_view kPhosEcho = "    Phos =  ###.# ";
constexpr std::string_view kSiliPrompt = "    Enter total silicate in umol/kg-SW (###.#): ";
constexpr std::string_view kSiliEcho = "    Sili =  ###.# ";
constexpr std::string_view kTempInPrompt = "    Enter input temperature in deg C (##.##): ";
constexpr std::string_view kTempInEcho = "    Input Temp  = ##.## C";
constexpr std::string_view kPresInPrompt =
    "    Enter input pressure in dbar or depth in meters (#####): ";
constexpr std::string_view kPresInEcho = "    Input Pres  = ##### dbar ";
constexpr std::string_view kTempOutPrompt = "    Enter output temperature in deg C (##.##): ";
constexpr std::string_view kTempOutEcho = "    Output Temp = ##.## C ";
constexpr std::string_view kPresOutPrompt =
    "    Enter output pressure in dbar or depth in meters (#####): ";
constexpr std::string_view kPresOutEcho = "    Output Pres = ##### dbar ";


// Most fits of the constants hold for 20 <= S <= 40.
constexpr float kLowestSalinity = 20.0f;
constexpr float kHighestSalinity = 40.0f;

void DrawConditionsForm(Console& console, ConstantsChoice constantsChoice,
                        SampleConditions& conditions) {
  console.ClearScreen();
  PrintText(console, "", Ending::LineEnd);
  PrintText(console, "", Ending::LineEnd);
  if (constantsChoice == kFreshwater) {
    ApplyFormRules(constantsChoice, conditions);
    for (int i = 0; i < 3; ++i) PrintText(console, "", Ending::LineEnd);
  } else {
    PrintUsing(console, kSalPrompt, {conditions.sal}, Ending::LineEnd);
    if (constantsChoice == kGeosecs) {
      PrintText(console, kGeosecsNote, Ending::LineEnd);
      ApplyFormRules(constantsChoice, conditions);
      PrintText(console, "", Ending::LineEnd);
    } else {
      PrintUsing(console, kPhosPrompt, {ShownPerMillion(conditions.tp)}, Ending::LineEnd);
      PrintUsing(console, kSiliPrompt, {ShownPerMillion(conditions.tsi)}, Ending::LineEnd);
    }
  }
  PrintText(console, "", Ending::LineEnd);
  PrintUsing(console, kTempInPrompt, {conditions.tempIn}, Ending::LineEnd);
  PrintUsing(console, kPresInPrompt, {conditions.presIn}, Ending::LineEnd);
  PrintText(console, "", Ending::LineEnd);
  PrintUsing(console, kTempOutPrompt, {conditions.tempOut}, Ending::LineEnd);
  PrintUsing(console, kPresOutPrompt, {conditions.presOut}, Ending::LineEnd);
}

// Rows 15 to 17. Returns true when the user keeps the out-of-range salinity.
bool KeepSalinityAfterWarning(Console& console) {
  console.MoveCursor(15, 1);
  PrintText(console, "    Most of the fits of the constants are only valid for 20 < Sal < 40. ",
            Ending::LineEnd);
  PrintText(console, "    The validity of the results are compromised by the use of this Sal. ",
            Ending::LineEnd);
  console.DiscardPendingKeys();
  console.MoveCursor(17, 1);
  const std::string answer = console.ReadLine("    Enter <K> to keep, anything else to re-enter: ");
  console.MoveCursor(15, 1);
  for (int i = 0; i < 3; ++i) PrintText(console, Blanks(80), Ending::LineEnd);
  return answer == "K" || answer == "k";
}

// Row 3. Returns false when the salinity was refused and the form must start again.
bool EnterSalinity(Console& console, float& sal) {
  console.MoveCursor(3, 1);
  PrintUsing(console, kSalPrompt, {sal});
  console.DiscardPendingKeys();
  const std::string line = console.ReadLine("");
  const float candidate = line.empty() ? sal : static_cast<float>(NumberFromText(line));
  // The range test applies to a kept salinity as well as to a typed one.
  if (candidate < kLowestSalinity || candidate > kHighestSalinity) {
    if (!KeepSalinityAfterWarning(console)) return false;
  }
  sal = candidate;
  console.MoveCursor(3, 1);
  PrintUsing(console, kSalEcho, {sal});
  PrintText(console, Blanks(kEchoBlanks), Ending::LineEnd);
  return true;
}

}  // namespace

void PromptForValue(Console& console, std::int16_t row, std::string_view promptPicture,
                    std::string_view echoPicture, float& value, double factor,
                    int trailingBlanks) {
  console.MoveCursor(row, 1);
  PrintUsing(console, promptPicture, {ShownTimes(value, factor)});
  ReadAndEcho(console, row, echoPicture, value, factor, trailingBlanks);
}

void EnterSampleConditions(Console& console, ConstantsChoice constantsChoice,
                           SampleConditions& conditions) {
  // A refused salinity redraws the whole form with the old value.
  for (;;) {
    DrawConditionsForm(console, constantsChoice, conditions);
    if (constantsChoice == kFreshwater) {
      ApplyFormRules(constantsChoice, conditions);
      break;
    }
    if (!EnterSalinity(console, conditions.sal)) continue;
    if (constantsChoice == kGeosecs) {
      ApplyFormRules(constantsChoice, conditions);
    } else {
      PromptForValue(console, 4, kPhosPrompt, kPhosEcho, conditions.tp, kPerMillion, kEchoBlanks);
      PromptForValue(console, 5, kSiliPrompt, kSiliEcho, conditions.tsi, kPerMillion, kEchoBlanks);
    }
    break;
  }
  PromptForValue(console, 7, kTempInPrompt, kTempInEcho, conditions.tempIn, 1, kEchoBlanks);
  PromptForValue(console, 8, kPresInPrompt, kPresInEcho, conditions.presIn, 1,
                 kPressureEchoBlanks);
  PromptForValue(console, 10, kTempOutPrompt, kTempOutEcho, conditions.tempOut, 1, kEchoBlanks);
  PromptForValue(console, 11, kPresOutPrompt, kPresOutEcho, conditions.presOut, 1,
                 kPressureEchoBlanks);
  for (int i = 0; i < 3; ++i) PrintText(console, "", Ending::LineEnd);
}

void EnterTa(Console& console, float& ta) {
  PromptOnCursorRow(console, "    Enter TA in umol/kg-SW (####.#): ", "    TA   = ####.# ", ta,
                    kPerMillion);
}

void EnterTc(Console& console, float& tc) {
  PromptOnCursorRow(console, "    Enter TC in umol/kg-SW (####.#): ", "    TC   = ####.# ", tc,
                    kPerMillion);
}

void EnterPh(Console& console, PhScale phScale, float& ph) {
  std::string_view prompt;
  switch (phScale) {
    case PhScale::Total: prompt = "    Enter pH on the total scale (#.####): "; break;
    case PhScale::Seawater: prompt = "    Enter pH on the seawater scale (#.####): "; break;
    case PhScale::Free: prompt = "    Enter pH on the free scale (#.####): "; break;
    case PhScale::Nbs: prompt = "    Enter pH on the NBS scale (#.####): "; break;
    case PhScale::Fresh: prompt = "    Enter the pH (#.####): "; break;
  }
  PromptOnCursorRow(console, prompt, "    pH   = #.####      ", ph, 1);
}

void EnterFco2(Console& console, float& fco2) {
  PromptOnCursorRow(console, "    Enter fCO2 in uatm (####.#): ", "    fCO2 = ####.# ", fco2,
                    kPerMillion);
}

void EnterPco2(Console& console, float& pco2) {
  PromptOnCursorRow(console, "    Enter pCO2 in uatm (####.#): ", "    pCO2 = ####.# ", pco2,
                    kPerMillion);
}

}  // namespace ventiq
