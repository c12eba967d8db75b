// The program-wide error trap. Every run error of the program reaches
// HandleRunError through RunStep (core/control.h): the innermost numbered
// step that encloses the failure. The trap reports the code with advice that
// depends on the run stage, then restarts the main loop, ends the program, or
// returns so that the procedure continues with the step after the failed one.
// A failure inside the trap's own dialog propagates to the trap of the
// enclosing step.
#include "core/error_trap.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/output_target.h"
#include "console/console.h"
#include "core/program_state.h"

namespace ventiq {
namespace {

struct ErrorMessage {
  std::int16_t code;
  std::string_view text;
};

constexpr std::array<ErrorMessage, 63> kErrorMessages{{
    {1, "NEXT without FOR "},
    {2, "Syntax error "},
    {3, "RETURN without GOSUB "},
    {4, "Out of DATA "},
    {5, "Illegal function call "},
    {6, "Overflow "},
    {7, "Out of memory "},
    {8, "Label not defined "},
    {9, "Subscript out of range "},
    {10, "Duplicate definition "},
    {11, "Division by zero "},
    {12, "Illegal in direct mode "},
    {13, "Type mismatch "},
    {14, "Out of string space "},
    {16, "String formula too complex "},
    {17, "Cannot continue "},
    {18, "Function not defined "},
    {19, "No RESUME "},
    {20, "RESUME without error "},
    {24, "Device timeout "},
    {25, "Device fault "},
    {26, "FOR without NEXT "},
    {27, "Out of paper "},
    {29, "WHILE without WEND "},
    {30, "WEND without WHILE "},
    {33, "Duplicate LABEL "},
    {35, "Subprogram not defined "},
    {37, "Argument-count mismatch "},
    {38, "Array not defined "},
    {40, "Variable required "},
    {50, "FIELD overflow "},
    {51, "Internal error "},
    {52, "Bad filename or number "},
    {53, "File not found "},
    {54, "Bad file mode "},
    {55, "File already open "},
    {56, "FIELD statement active "},
    {57, "Device I/O error "},
    {58, "File already exists "},
    {59, "Bad record length "},
    {61, "Disk full "},
    {62, "Input past end of file "},
    {63, "Bad record number "},
    {64, "Bad filename "},
    {67, "Too many files "},
    {68, "Device unavailable "},
    {69, "Communication-buffer overflow "},
    {70, "Permission denied "},
    {71, "Disk not ready "},
    {72, "Disk-media error "},
    {73, "Feature unavailable "},
    {74, "Rename across disks "},
    {75, "Path/File access error "},
    {76, "Path not found "},
    {80, "Feature removed "},
    {81, "Invalid name "},
    {82, "Table not found "},
    {83, "Index not found "},
    {84, "Invalid column "},
    {85, "No current record "},
    {86, "Duplicate value for unique index "},
    {87, "Invalid operation on null index "},
    {88, "Database needs repair "},
}};

}  // namespace

std::string_view ErrorMessageFor(std::int16_t code) {
  const auto found = std::find_if(kErrorMessages.begin(), kErrorMessages.end(),
                                  [code](const ErrorMessage& message) { return message.code == code; });
  return found == kErrorMessages.end() ? std::string_view() : found->text;
}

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
