// The batch record reader: the input file is a stream of fields after its
// header lines, and a sample is the next idFields text fields followed by the
// next nine numbers, wherever the line breaks fall.
#include "batch/batch_reader.h"

#include <cmath>
#include <string_view>

#include "base/store.h"
#include "batch/batch.h"
#include "console/console.h"
#include "core/control.h"
#include "sample/impossible_values.h"

namespace ventiq {
namespace {

OutputTarget& OpenOutput(ProgramState& state) {
  if (!state.files.output) throw RunError(kBadFileNameOrNumber);
  return *state.files.output;
}

// The record rules after the read of the fields: read(fields) is the read.
template <class Read>
void ReadRecordWith(Console& console, ProgramState& state, Read&& read) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  std::string& echo = state.files.piece;
  SampleConditions& c = state.conditions;
  RecordFields fields;
  bool noRecord = false;

  echo.clear();
  step([&] { read(fields); });
  step([&] {
    if (fields.error != 0) throw RunError(fields.error);
  });
  step([&] {
    if (fields.EndedBeforeAnyField()) {
      noRecord = true;
      state.skipSample = true;
      return;
    }
    const auto values = ValuesAsRead(fields, state.batch.mvd);
    c = ConditionsAsRead(values);
    state.given1 = values[kGiven1];
    state.given2 = values[kGiven2];
    AppendEcho(echo, fields, values);
    OpenOutput(state).Write(echo);
    console.Write(echo);
  });
  if (noRecord) return;
  step([&] {
    ApplyMissingValueRules(c, state.batch.mvd, state.flagValue);
    if (fields.droppedFields > 0) state.flagValue = state.batch.mvd;  // fields beyond the record on its line
  });
  step([&] {
    if (state.given1 != state.batch.mvd && state.given2 != state.batch.mvd) return;
    state.flagValue = state.batch.mvd;
    WriteFillerLine(console, state, state.batch.mvd, FillerCount(state.batch));
    state.skipSample = true;
  });
  if (state.skipSample) return;
  step([&] {  // a value no sample can have: written as a missing given value is
    if (ImpossibleInput(SampleOptionsOf(state.options), c, state.given1, state.given2) == ImpossibleValue::None) return;
    state.flagValue = state.batch.mvd;
    WriteFillerLine(console, state, state.batch.mvd, FillerCount(state.batch));
    state.skipSample = true;
  });
}

}  // namespace

BatchInputFile& BatchInput(ProgramState& state) {
  if (!state.files.input) throw RunError(kBadFileNameOrNumber);
  return *state.files.input;
}

// ------------------------------------------------------------ reading steps

void OpenBatchInput(ProgramState& state) {
  state.files.input.reset();
  state.files.layout = {};
  std::string opened;
  state.files.input = BatchInputFile::Open(state.batch.inputPath, opened);
  state.batch.inputPath = opened;
}

void SkipHeaderLines(ProgramState& state) {
  for (int line = 0; line < state.batch.headerLines; ++line) {
    InputFieldScanner(BatchInput(state)).SkipLine();
  }
}

bool BatchInputAtEnd(ProgramState& state) { return BatchInput(state).AtEnd(); }

void ReadBatchRecord(Console& console, ProgramState& state) {
  ReadRecordWith(console, state,
                 [&](RecordFields& fields) {
                   ParseRecord(BatchInput(state), state.batch.idFields, state.files.layout, fields);
                 });
}

void ReadBatchRecord(Console& console, ProgramState& state, RecordFields& read, const std::exception_ptr& failure) {
  ReadRecordWith(console, state, [&](RecordFields& fields) {
    // The fields are taken over before the failure is raised again, so continuing keeps the
    // partial record. The caller's fields are moved from and must not be reused.
    fields = std::move(read);
    if (failure) std::rethrow_exception(failure);
  });
}

void TakeGivenValues(ProgramState& state) {
  // Calls the four-argument overload, not itself.
  TakeGivenValues(SampleOptionsOf(state.options), state, state.given1, state.given2);
}

}  // namespace ventiq
