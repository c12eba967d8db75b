// The batch output: header, label line and the pieces of each result line.
// Every piece is written to the output target first and then shown on the
// screen in the same form, so the screen scrolls through the lines of the file.
#include "batch/batch_output.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <span>
#include <string>

#include "batch/batch.h"
#include "records/result_line.h"
#include "core/output_target.h"
#include "files/file_io.h"
#include "console/console.h"
#include "core/control.h"

namespace ventiq {
namespace {

// An empty path stands for the screen; any other path is a device node that OpenBatchOutput opens.
struct Device {
  std::string_view name;
  std::string_view path;
};

// The size must equal the number of rows: a row left out would be filled with empty strings, and
// an empty output name would then match it and select the screen.
constexpr std::array<Device, 8> kDevices{{
    {"CON", ""},
    {"SCRN", ""},
    {"PRN", "/dev/lp0"},
    {"COM1", "/dev/ttyS0"},
    {"COM2", "/dev/ttyS1"},
    {"LPT1", "/dev/lp0"},
    {"LPT2", "/dev/lp1"},
    {"LPT3", "/dev/lp2"},
}};

// Raises 52 when no output is open, as after a failed open step from which the trap continued.
OutputTarget& Target(ProgramState& state) {
  if (!state.files.output) throw RunError(kBadFileNameOrNumber);
  return *state.files.output;
}

// One piece of output: to the target, then the same on the screen.
void Emit(Console& console, ProgramState& state, std::string_view text, Ending ending) {
  // The target is looked up and written before the screen, so an error raised there leaves the
  // piece unshown.
  OutputTarget& target = Target(state);
  target.Write(text);
  if (ending == Ending::LineEnd) target.LineEnd();
  console.Write(text);
  if (ending == Ending::LineEnd) console.LineEnd();
}

std::string ToUpper(std::string text) {
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF, which bytes above 127 can be where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsCo2Partial(const ProgramState& state) { return state.options.co2Choice == "p"; }

}  // namespace

// The match is exact, case included: "CON" gives an empty path, "con" gives nullopt and is treated
// as a file name.
std::optional<std::string_view> DevicePathFor(std::string_view name) {
  for (const Device& device : kDevices) {
    if (device.name == name) return device.path;
  }
  return std::nullopt;
}

void OpenBatchOutput(Console& console, ProgramState& state) {
  // The previous target is dropped before the new one is opened, so a failed open leaves none and
  // later writes raise 52 instead of reaching the earlier file.
  if (state.files.output) state.files.output->CloseQuietly();
  state.files.output.reset();
  const BatchSettings& batch = state.batch;

  if (const auto device = DevicePathFor(batch.outputFileName)) {
    state.files.output = device->empty() ? OutputTarget::ForScreen(console)
                                         : OutputTarget::OpenDevice(std::string(*device));
    return;
  }
  // The input by its name here; by a link or another spelling, the file
  // layer refuses it (55) before anything is emptied.
  if (state.files.input && ToUpper(batch.outputFileName) == ToUpper(batch.inputFileName)) {
    throw RunError(kFileAlreadyOpen);
  }
  state.files.output = OutputTarget::OpenFile(batch.outputPath, state.files.input.get());
}

void CloseBatchFiles(ProgramState& state) {
  state.files.input.reset();
  if (!state.files.output) return;
  // Moving the target out first leaves the state without an output even when Close throws; the
  // local pointer still destroys it.
  const std::unique_ptr<OutputTarget> output = std::move(state.files.output);
  output->Close();
}

void WriteBatchHeader(Console& console, ProgramState& state) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  const RunOptions& options = state.options;
  const BatchSettings& batch = state.batch;
  // This buffer is shared with the record writers below, so its content lasts only until the next
  // piece is built.
  std::string& line = state.files.piece;

  step([&] {  // 1
    console.ClearScreen();
    PrintText(console, "The following lines are printed on file " + batch.outputFileName + ": ", Ending::LineEnd);
  });
  step([&] {  // 2
    line = FirstHeaderLine(batch.inputFileName);
    Emit(console, state, line, Ending::LineEnd);
  });
  step([&] {  // 3
    line = ConstantsLine(SampleOptionsOf(options));
    Emit(console, state, line, Ending::LineEnd);
  });
  step([&] {  // 4
    console.LineEnd();
    PrintText(console, "Enter other lines here to be printed on the output file (<enter> to stop): ",
              Ending::LineEnd);
    console.DiscardPendingKeys();
    for (;;) {
      const std::string typed = console.ReadWholeLine();
      if (typed.empty()) break;
      // Typed lines go to the target alone, not through Emit. The target is looked up only after a
      // non-empty line, so an immediate <enter> raises nothing here.
      OutputTarget& target = Target(state);
      target.Write(typed);
      target.LineEnd();
    }
  });
  step([&] {  // 5
    // With idFields 2 this writes "ID1, ID2, "; with 0 it writes nothing.
    for (int k = 1; k <= batch.idFields; ++k) {
      line = "ID" + std::to_string(k) + ", ";
      Emit(console, state, line, Ending::None);
    }
    Emit(console, state, "Sal, TP, TSi, Tinp, Pinp, Tout, Pout, ", Ending::None);
    Emit(console, state, PairLabels(options.inputPair, IsCo2Partial(state)), Ending::None);
    Emit(console, state, OutputLabels(IsCo2Partial(state)), Ending::None);
    if (batch.mvFlag == "Y") {
      Emit(console, state, ", MVFlag ", Ending::LineEnd);
    } else {
      Emit(console, state, "", Ending::LineEnd);
    }
  });
}

// The flag counts as one more field, so a filler line has as many fields as a computed one.
int FillerCount(const BatchSettings& batch) { return batch.mvFlag == "Y" ? kResultFields + 1 : kResultFields; }

void WritePairValues(Console& console, ProgramState& state) {
  const SampleOptions options = SampleOptionsOf(state.options);
  if (PairPicture(options.inputPair).empty()) return;
  std::string& piece = state.files.piece;
  piece.clear();
  AppendPairValues(piece, options, JustSolved(state));
  WritePairPiece(console, state, piece);
}

void WritePairPiece(Console& console, ProgramState& state, std::string_view piece) {
  // Tested here as well because the pipeline's clean records arrive without passing through
  // WritePairValues.
  if (PairPicture(state.options.inputPair).empty()) return;
  Emit(console, state, piece, Ending::None);
}

void WriteResultTail(Console& console, ProgramState& state) {
  if (state.sampleFailed) {  // the pair values were written before the failure
    state.flagValue = state.batch.mvd;
    // The pair fields already stand on the line, so the filler covers only the remaining ones,
    // plus the flag field when it is on.
    WriteFillerLine(console, state, state.batch.mvd, FillerCount(state.batch) - kPairFields);
    return;
  }
  std::string& piece = state.files.piece;
  piece.clear();
  AppendResultTail(piece, SampleOptionsOf(state.options), state);
  // The flag needs a string of its own, since piece still holds the tail when both are written.
  std::string flag;
  if (state.batch.mvFlag == "Y") AppendFlagField(flag, state.flagValue);
  WriteTailPieces(console, state, piece, flag);
}

void AppendFlagField(std::string& out, float flagValue) {
  out += ", ";
  FormatCompact(out, flagValue);
}

void WriteTailPieces(Console& console, ProgramState& state, std::string_view tail, std::string_view flag) {
  Emit(console, state, tail, Ending::None);
  // The line end is written even with the flag off, by way of an empty text.
  Emit(console, state, state.batch.mvFlag == "Y" ? flag : std::string_view(""), Ending::LineEnd);
}

void WriteEchoPiece(Console& console, ProgramState& state, std::string_view echo) {
  Target(state).Write(echo);
  console.Write(echo);
}

// Ends the record's line, so nothing more may be written for that record; BatchMode sets lineEnded
// before calling it.
void WriteFillerLine(Console& console, ProgramState& state, float value, int count) {
  std::string& piece = state.files.piece;
  piece.clear();
  AppendFiller(piece, value, count);
  Emit(console, state, piece, Ending::LineEnd);
}

}  // namespace ventiq
