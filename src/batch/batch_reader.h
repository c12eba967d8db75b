// Reading a batch input file: the field scanner, the header skip, the end test
// and the record reader with its missing-value rules.
#pragma once

#include <string>

#include "core/output_target.h"
#include "core/program_state.h"

namespace ventiq {

class Console;

// Splits the input into fields. After the header lines the file is a stream
// of fields separated by commas, blanks (numbers only) and line ends; a line
// end is CR, CR LF or LF, and a tab counts as a blank.
class FieldScanner {
 public:
  explicit FieldScanner(BatchInputFile& file) : file_(file) {}

  // A text field appended to out: quoted (to the next quote, line ends and
  // commas included) or unquoted (to the next comma or line end, trailing
  // blanks removed). Raises 62 at the end of the file before the field starts.
  void ReadText(std::string& out);
  // A numeric field (to the next comma, blank or line end) read by the number
  // reader of the console layer; empty or non-numeric text gives 0. Raises 62
  // like ReadText, and 6 for a value beyond the single-precision range.
  float ReadNumber();
  // A whole header line up to and including its line end; 62 at the end of the file.
  void SkipLine();

 private:
  void SkipBlanks();
  void EndField();  // blanks, then one comma or one line end
  void RequireField();

  BatchInputFile& file_;
};

// Opens the input file (runStage 1 has been set), keeping the name found on disk.
void OpenBatchInput(ProgramState& state);
// Skips headerLines lines of the open input file.
void SkipHeaderLines(ProgramState& state);
// The end test of the batch loop: true when no character is left in the input.
bool BatchInputAtEnd(ProgramState& state);

// Reads one record into the conditions, given1 and given2, writes its echo,
// applies the missing-value rules and sets flagValue and skipSample. Reading
// one ID field, or the nine numbers, is one step: a failure inside it goes to
// the trap, and continuing resumes with the next field or with the echo.
void ReadBatchRecord(Console& console, ProgramState& state);

}  // namespace ventiq
