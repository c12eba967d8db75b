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

namespace ventiq {
namespace {

constexpr int kCR = '\r';
constexpr int kLF = '\n';

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(int c) { return c == kCR || c == kLF; }

BatchInputFile& OpenInput(ProgramState& state) {
  if (!state.files.input) throw RunError(kBadFileNameOrNumber);
  return *state.files.input;
}

OutputTarget& OpenOutput(ProgramState& state) {
  if (!state.files.output) throw RunError(kBadFileNameOrNumber);
  return *state.files.output;
}

// Consumes one line end: CR, CR LF or LF. Nothing when the next byte is none.
void ConsumeLineEnd(BatchInputFile& file) {
  const int c = file.Peek();
  if (c == kCR) {
    file.Get();
    if (file.Peek() == kLF) file.Get();
  } else if (c == kLF) {
    file.Get();
  }
}

}  // namespace

// ------------------------------------------------------------------ scanner

void FieldScanner::SkipBlanks() {
  while (IsBlank(file_.Peek())) file_.Get();
}

void FieldScanner::RequireField() {
  SkipBlanks();
  if (file_.AtEnd()) throw RunError(kInputPastEndOfFile);
}

void FieldScanner::EndField() {
  SkipBlanks();
  if (file_.Peek() == ',') {
    file_.Get();
  } else {
    ConsumeLineEnd(file_);
  }
}

void FieldScanner::ReadText(std::string& out) {
  RequireField();
  if (file_.Peek() == '"') {
    file_.Get();
    for (int c = file_.Get(); c != '"' && c != BatchInputFile::kEnd; c = file_.Get()) {
      out.push_back(static_cast<char>(c));
    }
  } else {
    const std::size_t start = out.size();
    std::size_t kept = start;  // length without the trailing blanks
    for (int c = file_.Peek(); c != ',' && !IsLineEnd(c) && c != BatchInputFile::kEnd; c = file_.Peek()) {
      out.push_back(static_cast<char>(file_.Get()));
      if (!IsBlank(c)) kept = out.size();
    }
    out.resize(kept);
  }
  EndField();
}

float FieldScanner::ReadNumber() {
  RequireField();
  // The number reader looks at no more than 128 characters, so a longer field
  // is read to its end but only its start is kept.
  char text[128];
  std::size_t length = 0;
  for (int c = file_.Peek(); c != ',' && !IsBlank(c) && !IsLineEnd(c) && c != BatchInputFile::kEnd;
       c = file_.Peek()) {
    file_.Get();
    if (length < sizeof text) text[length++] = static_cast<char>(c);
  }
  EndField();
  // A value is stored as its nearest single; one whose nearest single would be
  // infinite (beyond the largest single by half a unit of its last place or
  // more) is an Overflow, so "3.40282347E+38", the largest single written to
  // nine digits, still reads as that single.
  return StoreSingle(NumberFromText(std::string_view(text, length)));
}

void FieldScanner::SkipLine() {
  if (file_.AtEnd()) throw RunError(kInputPastEndOfFile);
  for (int c = file_.Peek(); !IsLineEnd(c) && c != BatchInputFile::kEnd; c = file_.Peek()) file_.Get();
  ConsumeLineEnd(file_);
}

// ------------------------------------------------------------ reading steps

void OpenBatchInput(ProgramState& state) {
  state.files.input.reset();
  std::string opened;
  state.files.input = BatchInputFile::Open(state.batch.inputPath, opened);
  state.batch.inputPath = opened;
}

void SkipHeaderLines(ProgramState& state) {
  for (int line = 0; line < state.batch.headerLines; ++line) {
    FieldScanner(OpenInput(state)).SkipLine();
  }
}

bool BatchInputAtEnd(ProgramState& state) { return OpenInput(state).AtEnd(); }

void ReadBatchRecord(Console& console, ProgramState& state) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  std::string& echo = state.files.piece;
  SampleConditions& c = state.conditions;

  echo.clear();
  for (int field = 0; field < state.batch.idFields; ++field) {
    step([&] {
      FieldScanner(OpenInput(state)).ReadText(echo);
      echo.push_back(',');
    });
  }
  step([&] {
    FieldScanner scanner(OpenInput(state));
    c.sal = scanner.ReadNumber();
    c.tp = scanner.ReadNumber();
    c.tsi = scanner.ReadNumber();
    c.tempIn = scanner.ReadNumber();
    c.presIn = scanner.ReadNumber();
    c.tempOut = scanner.ReadNumber();
    c.presOut = scanner.ReadNumber();
    state.given1 = scanner.ReadNumber();
    state.given2 = scanner.ReadNumber();
  });
  step([&] {
    // Each value in free format without its trailing blank, then a comma.
    for (const float value : {c.sal, c.tp, c.tsi, c.tempIn, c.presIn, c.tempOut, c.presOut,
                              state.given1, state.given2}) {
      FormatFree(echo, value);
      echo.back() = ',';
    }
    OpenOutput(state).Write(echo);
    console.Write(echo);
  });
  step([&] {
    // The missing-value rules, in this order; exact comparison of singles.
    const float mvd = state.batch.mvd;
    state.flagValue = 0;
    const auto missing = [&](float value) {
      if (value != mvd) return false;
      state.flagValue = mvd;
      return true;
    };
    if (missing(c.sal)) c.sal = 35;
    if (missing(c.tp)) c.tp = 0;
    c.tp = StoreQuotient(c.tp, 1000000.0);
    if (missing(c.tsi)) c.tsi = 0;
    c.tsi = StoreQuotient(c.tsi, 1000000.0);
    if (missing(c.tempIn)) c.tempIn = 20;
    if (missing(c.presIn)) c.presIn = 0;
    if (missing(c.tempOut)) c.tempOut = c.tempIn;
    if (missing(c.presOut)) c.presOut = c.presIn;
  });
  step([&] {
    if (state.given1 != state.batch.mvd && state.given2 != state.batch.mvd) return;
    state.flagValue = state.batch.mvd;
    WriteFillerLine(console, state, state.batch.mvd, FillerCount(state.batch));
    state.skipSample = true;
  });
}

void TakeGivenValues(ProgramState& state) {
  TakeGivenValues(SampleOptionsOf(state.options), state, state.given1, state.given2);
}

}  // namespace ventiq
