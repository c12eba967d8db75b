// The program-wide error trap. Every run error of the program reaches
// HandleRunError through RunStep (core/control.h): the innermost numbered
// step that encloses the failure. The trap reports the code with advice that
// depends on the run stage, then restarts the main loop, ends the program, or
// returns so that the procedure continues with the step after the failed one.
// A failure inside the trap's own dialog propagates to the trap of the
// enclosing step.
#include "core/error_trap.h"

#include <string>

#include "core/output_target.h"
#include "console/console.h"
#include "core/program_state.h"

namespace ventiq {

void HandleRunError(Console& console, ProgramState& state, std::int16_t code) {
  // The lines written before the failure go to disk now, while the user
  // reads the message, whatever is chosen next. A failure of that write (a
  // full disk) is reported first, through the trap itself, rather than
  // dropping the lines without a word; continuing from it shows this error.
  // Bytes a failed write left buffered are not tried again here: that
  // failure has been reported already (it may be the one reported now), and
  // they go out with the next buffer or at the close.
  if (state.files.output && !state.files.output->HoldsFailedWrite()) {
    try {
      state.files.output->FlushWholeLines();
    } catch (const RunError& error) {
      HandleRunError(console, state, error.code());
    }
  }
  // A record that outgrew the memory gives it back, so that the trap and
  // what follows have room to work.
  if (code == kOutOfMemory) std::string().swap(state.files.piece);

  console.Beep();  // 1
  console.Beep();
  const std::string_view message = ErrorMessageFor(code);  // 2
  console.MoveCursor(20, 1);  // 3
  for (int row = 20; row <= 23; ++row) PrintText(console, Blanks(80), Ending::LineEnd);
  console.MoveCursor(20, 1);
  PrintUsing(console, "    ERROR ###: ", {code});  // 4
  PrintText(console, message, Ending::LineEnd);

  const BatchSettings& batch = state.batch;
  if (state.runStage == kStageOpeningInput && code == kFileNotFound) {  // 5
    PrintText(console, "Input file " + batch.inputFileName + " is not found. ", Ending::LineEnd);
  }
  if (state.runStage == kStageOpeningOutput && code == kFileAlreadyOpen) {  // 6
    PrintText(console, "Output file " + batch.outputFileName + " is same as input file. ", Ending::LineEnd);
  }
  if (state.runStage == kStageReading && IsBatchMode(state.options)) {  // 7
    // recordNumber - 1, from the count that does not wrap at 32767 records.
    const long long read = state.files.recordsRead > 0 ? state.files.recordsRead : state.recordNumber - 1;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string at -O3.
    std::string line(" ");
    line.append(std::to_string(read)).append(" lines have been input. ");
    PrintText(console, line, Ending::LineEnd);
  }
  if (code == kInputPastEndOfFile) {  // 8
    PrintText(console, "This may be due to blank lines at the end of " + batch.inputFileName, Ending::LineEnd);
    PrintText(console, "    or the wrong number of header lines listed for " + batch.inputFileName,
              Ending::LineEnd);
  }

  for (;;) {  // 9
    console.MoveCursor(24, 1);
    console.DiscardPendingKeys();
    const std::string answer = console.ReadLine("Choose <enter> to restart, <E> to end, or <C> to continue: ");
    if (answer.empty()) {
      state.files.CloseAll();
      throw RestartMainLoop{};
    }
    if (answer == "E" || answer == "e") {
      state.files.CloseAll();
      throw EndProgram{};
    }
    if (answer == "C" || answer == "c") return;
  }
}

}  // namespace ventiq
