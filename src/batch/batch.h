// Batch-input mode: the set-up dialog, the batch branch of the main loop, the
// record reader and the writers of the output file.
#pragma once

#include <string>
#include <string_view>

#include "core/program_state.h"
#include "records/result_line.h"

namespace ventiq {

class Console;

// The set-up dialog; an empty input name clears the screen and throws EndProgram.
void RunBatchSetup(Console& console, BatchSettings& batch);

// The batch branch of the main loop: set-up, open, header, every record,
// close, and the end-of-batch question.
void RunBatchBranch(Console& console, ProgramState& state);

// Steps 1 to 13 of the sample computation for the record just read: the
// given values from given1 and given2, the pair values written after the
// input solve, a line of -999 values when pair 5 has no solution (then false).
bool SolveRecordAtInputConditions(Console& console, ProgramState& state);

// The end-of-batch question "    ANOTHER? (Y): ". Returns for another run;
// any other answer clears the screen and throws EndProgram.
void AskAnotherRun(Console& console, ProgramState& state);

// Step 11 of the record rules: given1 and given2 into input.ta/tc, workPh,
// workFco2/workPco2 for the input pair, with the input-condition fugacity factor.
void TakeGivenValues(ProgramState& state);

// The fields of a result line after the echo (the filler count), without
// and with the missing-value flag field.
int FillerCount(const BatchSettings& batch);

// Pieces of a result line, each written to the output target, then shown on the screen.
void WritePairValues(Console& console, ProgramState& state);
void WriteResultTail(Console& console, ProgramState& state);
void WriteFillerLine(Console& console, ProgramState& state, float value, int count);

// The same pieces made beforehand (by the record pipeline), written the same way:
// the echo of the record, the two values computed at input conditions (none
// for a pair whose picture is empty), the rest of the line with the flag
// field (", " and the flag, written only when the flag is on) and the line end.
void WriteEchoPiece(Console& console, ProgramState& state, std::string_view echo);
void WritePairPiece(Console& console, ProgramState& state, std::string_view piece);
void WriteTailPieces(Console& console, ProgramState& state, std::string_view tail, std::string_view flag);
// The flag field of a result line: ", " and the flag.
void AppendFlagField(std::string& out, float flagValue);

}  // namespace ventiq
