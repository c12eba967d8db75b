// Reading a batch input file: the field scanner, the header skip, the end test
// and the record reader with its missing-value rules.
#pragma once

#include <exception>
#include <string>

#include "core/output_target.h"
#include "core/program_state.h"
#include "files/file_io.h"
#include "records/record_reader.h"

namespace ventiq {

class Console;

// The field scanner of the record reader over the open input file.
static_assert(BatchInputFile::kEnd == kEndOfBytes);
using InputFieldScanner = FieldScanner<BatchInputFile>;

// Opens the input file (runStage 1 has been set), keeping the name found on disk.
void OpenBatchInput(ProgramState& state);
// Skips headerLines lines of the open input file.
void SkipHeaderLines(ProgramState& state);
// The end test of the batch loop: true when no character is left in the input.
bool BatchInputAtEnd(ProgramState& state);

// Reads one record into the conditions, given1 and given2, writes its echo,
// applies the missing-value rules and sets flagValue and skipSample. A field
// that is empty, beyond the single range or cut off by the end of the input
// counts as holding the missing-value designator. A failure while reading
// goes to the trap; continuing writes the record with what was read, except
// that a record of which nothing was read before the input ended (blank
// lines after the last sample) writes nothing and is skipped.
void ReadBatchRecord(Console& console, ProgramState& state);
// The same, for a record already read from the input file (by the record
// pipeline, in the order of the file): fields holds what the read gave, and
// failure what it raised, if anything, after reading that much.
void ReadBatchRecord(Console& console, ProgramState& state, RecordFields& read, const std::exception_ptr& failure);

// The open input file; 52 when none is open.
BatchInputFile& BatchInput(ProgramState& state);

}  // namespace ventiq
