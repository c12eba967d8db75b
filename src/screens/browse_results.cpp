// The result browsing flow of single-input mode: four pages, each headed by the
// sample summary, stepped through forward and back. Another sample returns to
// the driver's main loop; "E" ends the program with the page left on screen.
#include <string>
#include <string_view>

#include "console/console.h"
#include "core/control.h"
#include "sample/sample.h"
#include "screens/result_pages.h"
#include "screens/screens.h"
#include "screens/sensitivities.h"

namespace ventiq {
namespace {

enum class Answer { Back, Another, End, Continue };

// Whole-text comparison, either case; "B" is offered on pages 2 to 4 and "A" on
// pages 1 to 3. Anything not offered means continue.
Answer Classify(const std::string& answer, int page) {
  if (page >= 2 && (answer == "B" || answer == "b")) return Answer::Back;
  if (page <= 3 && (answer == "A" || answer == "a")) return Answer::Another;
  if (answer == "E" || answer == "e") return Answer::End;
  return Answer::Continue;
}

MainResults MainResultsOf(float fco2, float pco2, const DerivedResults& derived) {
  return {fco2, pco2, derived.xco2, derived.revelle, derived.omegaCa, derived.omegaAr};
}

// Prints page 1's body. Returns false when a stepped input has no solution
// (pair 5, or a result below 0): the no-solution text has then been shown.
bool ShowSensitivityPage(Console& console, ProgramState& state) {
  const bool pair5 = state.options.inputPair == kPairTcFco2;
  state.noSolution = false;
  ShowSensitivities(console, state);
  if (state.noSolution) {
    state.noSolution = false;
    if (pair5) {
      ShowNoSolution(console);
    } else {
      ShowImpossibleResult(console, "");
    }
    return false;
  }
  ShowConstantsNote(console, state.options.constantsChoice);
  return true;
}

}  // namespace

void BrowseResults(Console& console, ProgramState& state) {
  const RunOptions& options = state.options;
  int page = 1;
  for (;;) {
    ShowResultHeader(console, options.inputPair, options.phScale, options.co2Choice, state.input,
                     state.conditions);
    std::string_view prompt =
        "Enter <B> to go back, <A> for another sample, <E> to end, <enter> to continue.";
    std::int16_t promptColumn = 1;
    switch (page) {
      case 1:
        if (!ShowSensitivityPage(console, state)) return;
        prompt = "Enter <A> for another sample, <E> to end, <enter> to continue. ";
        promptColumn = 10;
        break;
      case 2:
        ShowAlkalinityBreakdown(console, options.constantsChoice, state.input.ta, state.input.tc,
                                state.derivedIn, state.derivedOut);
        break;
      case 3:
        ShowMainResults(console, options.constantsChoice,
                        MainResultsOf(state.input.fco2, state.input.pco2, state.derivedIn),
                        MainResultsOf(state.fco2Out, state.pco2Out, state.derivedOut));
        break;
      default:
        ShowPhScalesAndPk(console, options.phScale, options.constantsChoice, options.kso4Choice,
                          state.input.ta, state.input.tc, state.conditions.sal, state.constants,
                          state.totals, state.conditions.tempIn, state.conditions.presIn,
                          state.conditions.tempOut, state.conditions.presOut);
        prompt = "Enter <B> to go back, <E> to end, <enter> to continue. ";
        break;
    }
    console.DiscardPendingKeys();
    console.MoveCursor(24, promptColumn);
    state.answer = console.ReadLine(prompt);
    switch (Classify(state.answer, page)) {
      case Answer::Back: --page; break;
      case Answer::Another: return;
      case Answer::End: throw EndProgram{};
      case Answer::Continue:
        if (page == 4) return;
        ++page;
        break;
    }
  }
}

}  // namespace ventiq
