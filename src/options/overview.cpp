// The options overview: the current options, one numbered item each, and the
// way into every chooser and into the help topic menu.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chemistry/chemistry.h"
#include "console/console.h"
#include "core/control.h"
#include "help/help.h"
#include "options/options.h"

namespace ventiq {
namespace {

// ShowOptionsOverview loops: it makes the options consistent, draws them with PrintCurrentOptions,
// reads one answer and acts on it. A chooser changes the caller's RunOptions in place, and the
// next turn of the loop repairs and redraws the result. The loop is left by returning on an answer
// that counts as 0, or by throwing EndProgram on E. The small text functions turn stored values
// into fixed labels and give an empty text for a value they do not list.
constexpr std::string_view kPromptLine =
    "    Enter number to change, <enter> to continue, or <E> to end: ";
constexpr std::string_view kInformationLine = "    Enter <I> for information about this program. ";
// The prompt is 64 characters long and columns count from 1, so a change to its wording has to
// change this number too.
constexpr std::int16_t kAnswerColumn = 65;  // just after the prompt line
// The longest label, that of item 3, takes 31 columns, so all the values line up here.
constexpr std::int16_t kValueColumn = 40;

// Item 2 texts, indexed by constantsChoice (entry 0 unused); 20 characters each.
constexpr std::array<std::string_view, 9> kConstantsNames = {
    "",
    "Roy et al           ",
    "Goyet and Poisson   ",
    "Hansson             ",
    "Mehrbach et al      ",
    "Dickson and Millero ",
    "GEOSECS             ",
    "Peng et al          ",
    "freshwater          ",
};


std::string_view InputModeText(const std::string& inputMode) {
  if (inputMode == "NO") return "single-input ";
  if (inputMode == "YES") return "batch-input  ";
  return "";
}

// The range test keeps a choice outside the menu from indexing beyond the table.
std::string_view ConstantsText(ConstantsChoice choice) {
  if (choice < kRoy || choice > kFreshwater) return "";
  return kConstantsNames[static_cast<std::size_t>(choice)];
}

std::string_view Co2ChoiceText(const std::string& co2Choice) {
  if (co2Choice == "f") return "fCO2 ";
  if (co2Choice == "p") return "pCO2 ";
  return "";
}

std::string_view Kso4Text(Kso4Choice choice) {
  if (choice == kKso4Dickson) return "Dickson    ";
  if (choice == kKso4Khoo) return "Khoo et al ";
  return "";
}

// Fresh shares the empty text with unlisted values. The overview does not show it, because
// PrintCurrentOptions returns before item 5 for freshwater.
std::string_view PhScaleName(PhScale scale) {
  switch (scale) {
    case PhScale::Total: return "total scale    ";
    case PhScale::Seawater: return "seawater scale ";
    case PhScale::Free: return "free scale     ";
    case PhScale::Nbs: return "NBS scale      ";
    case PhScale::Fresh: break;
  }
  return "";
}

void PrintItem(Console& console, std::string_view label, std::string_view value) {
  PrintText(console, label);
  console.TabTo(kValueColumn);
  PrintText(console, value, Ending::LineEnd);
}

// Keeps the pH scale and the bisulfate choice in line with the constants:
// "pH" belongs to the freshwater choice alone, and freshwater has no bisulfate.
void ApplyConsistencyRules(RunOptions& options) {
  // Happens when the user leaves freshwater: ChooseConstants sets the scale only for choices 6, 7
  // and 8, so going from 8 to 4 leaves Fresh behind, which becomes Total here.
  if (options.constantsChoice != kFreshwater && options.phScale == PhScale::Fresh) {
    options.phScale = PhScale::Total;
  }
  if (options.constantsChoice == kFreshwater) {
    // The earlier bisulfate choice is not remembered: after Khoo, then freshwater, then other
    // constants, the overview shows choice 1.
    options.kso4Choice = 1;
    options.phScale = PhScale::Fresh;
  }
}

}  // namespace

void PrintCurrentOptions(Console& console, const RunOptions& options) {
  PrintItem(console, "    1) Input mode: ", InputModeText(options.inputMode));
  PrintItem(console, "    2) Choice of constants: ", ConstantsText(options.constantsChoice));
  PrintItem(console, "    3) Choice of fCO2 or pCO2: ", Co2ChoiceText(options.co2Choice));
  // Items 4 and 5 do not apply to freshwater; ShowOptionsOverview ignores the answers 4 and 5
  // under the same condition, so the two tests must stay in step.
  if (options.constantsChoice == kFreshwater) return;
  PrintItem(console, "    4) Choice of KSO4: ", Kso4Text(options.kso4Choice));
  PrintItem(console, "    5) Choice of pH scale: ", PhScaleName(options.phScale));
}

void ShowOptionsOverview(Console& console, RunOptions& options) {
  for (;;) {
    ApplyConsistencyRules(options);

    console.ClearScreen();
    PrintText(console, kPromptLine, Ending::LineEnd);
    console.LineEnd();
    PrintCurrentOptions(console, options);
    console.LineEnd();
    PrintText(console, kInformationLine, Ending::LineEnd);

    console.DiscardPendingKeys();
    console.MoveCursor(1, kAnswerColumn);
    const std::string answer = console.ReadLine("");

    if (answer == "E" || answer == "e") {
      console.ClearScreen();
      throw EndProgram{};
    }
    if (answer == "I" || answer == "i") {
      std::string topic = "Menu";
      ShowHelp(console, topic);
      continue;
    }
    // Enter alone has to arrive here as 0 for the prompt's promise to hold, so a typed 0 continues
    // as well. Numbers outside 0 to 5 just redraw the screen, without a bell.
    switch (NearestInteger(NumberFromText(answer))) {
      case 0:
        // Blank the prompt and the line under it before the next screen.
        console.MoveCursor(1, 1);
        PrintText(console, Blanks(80), Ending::LineEnd);
        PrintText(console, Blanks(80), Ending::LineEnd);
        return;
      case 1: ChooseInputMode(console, options.inputMode); break;
      case 2: ChooseConstants(console, options.constantsChoice, options.phScale); break;
      case 3: ChooseCo2Choice(console, options.co2Choice); break;
      case 4:
        if (options.constantsChoice != kFreshwater) ChooseKso4(console, options.kso4Choice);
        break;
      case 5:
        if (options.constantsChoice != kFreshwater) ChoosePhScale(console, options.phScale);
        break;
      default: break;
    }
  }
}

}  // namespace ventiq
