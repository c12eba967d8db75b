// Batch-input mode: the set-up dialog, the batch branch of the main loop, the
// record reader and the writers of the output file.
#pragma once

#include "driver/program_state.h"

namespace ventiq {

class Console;

// The set-up dialog; an empty input name clears the screen and throws EndProgram.
void RunBatchSetup(Console& console, BatchSettings& batch);

// The batch branch of the main loop: set-up, open, header, every record, close,
// and the end-of-batch question. Computes each sample through the driver.
void RunBatchBranch(Console& console, ProgramState& state);

// Step 11 of the record rules: given1 and given2 into input.ta/tc, workPh,
// workFco2/workPco2 for the input pair, with the input-condition fugacity factor.
void TakeGivenValues(ProgramState& state);

// Pieces of a result line, each written to the output target, then shown on the screen.
void WritePairValues(Console& console, ProgramState& state);
void WriteResultTail(Console& console, ProgramState& state);
void WriteFillerLine(Console& console, ProgramState& state, float value, int count);

}  // namespace ventiq
