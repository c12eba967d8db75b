// The batch output: header, label line and the pieces of each result line.
// Every piece is written to the output target first and then shown on the
// screen in the same form, so the screen scrolls through the lines of the file.
#include "batch/batch_output.h"

#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <span>
#include <string>

#include "batch/batch.h"
#include "core/output_target.h"
#include "files/file_io.h"
#include "console/console.h"
#include "core/control.h"

namespace ventiq {
namespace {

struct Device {
  std::string_view name;
  std::string_view path;
};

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

// Names of the header, indexed by constants choice 1..8 and bisulfate choice 1..2.
constexpr std::array<std::string_view, 9> kConstantsNames{
    "",
    "Roy et al",
    "Goyet and Poisson",
    "Hansson refit by Dickson and Millero",
    "Mehrbach et al refit by Dickson and Millero",
    "Hansson and Mehrbach et al refit by Dickson and Millero",
    "GEOSECS",
    "Peng et al",
    "freshwater",
};
constexpr std::array<std::string_view, 3> kKso4Names{"", "Dickson", "Khoo et al"};

std::string_view ScaleName(PhScale scale) {
  switch (scale) {
    case PhScale::Total: return "total";
    case PhScale::Seawater: return "seawater";
    case PhScale::Free: return "free";
    case PhScale::Nbs: return "NBS";
    case PhScale::Fresh: break;
  }
  return "";
}

// Labels of given1, given2 and the two computed parameters, by input pair 1..6.
constexpr std::array<std::string_view, 7> kPairLabelsF{
    "",
    "TA, TC, pHinp, fCO2inp, ",
    "TA, pHinp, TC, fCO2inp, ",
    "TA, fCO2inp, TC, pHinp, ",
    "TC, pHinp, TA, fCO2inp, ",
    "TC, fCO2inp, TA, pHinp, ",
    "pHinp, fCO2inp, TA, TC, ",
};
constexpr std::array<std::string_view, 7> kPairLabelsP{
    "",
    "TA, TC, pHinp, pCO2inp, ",
    "TA, pHinp, TC, pCO2inp, ",
    "TA, pCO2inp, TC, pHinp, ",
    "TC, pHinp, TA, pCO2inp, ",
    "TC, pCO2inp, TA, pHinp, ",
    "pHinp, pCO2inp, TA, TC, ",
};
constexpr std::string_view kOutputLabelsF =
    "pHout, fCO2out, OmegaCainp, OmegaArinp, OmegaCaout, OmegaArout, HCO3inp,CO3inp, HCO3out, CO3out";
constexpr std::string_view kOutputLabelsP =
    "pHout, pCO2out, OmegaCainp, OmegaArinp, OmegaCaout, OmegaArout, HCO3inp,CO3inp, HCO3out, CO3out";

// Pictures of the two parameters computed at input conditions, by input pair.
constexpr std::array<std::string_view, 7> kPairPictures{
    "",
    " #.####, ####.#, ",
    " ####.#, ####.#, ",
    " ####.#, #.####, ",
    " ####.#, ####.#, ",
    " ####.#, #.####, ",
    " ####.#, ####.#, ",
};
constexpr std::string_view kTailPicture =
    "##.####, ####.#, ##.##, ##.##, ##.##, ##.##, ####.#, ###.#, ####.#, ###.# ";

constexpr double kPerMillion = 1000000.0;  // mol/kg-SW to umol/kg-SW, atm to uatm

OutputTarget& Target(ProgramState& state) {
  if (!state.files.output) throw RunError(kBadFileNameOrNumber);
  return *state.files.output;
}

// One piece of output: to the target, then the same on the screen.
void Emit(Console& console, ProgramState& state, std::string_view text, Ending ending) {
  OutputTarget& target = Target(state);
  target.Write(text);
  if (ending == Ending::LineEnd) target.LineEnd();
  console.Write(text);
  if (ending == Ending::LineEnd) console.LineEnd();
}

template <std::size_t N>
std::string_view Pick(const std::array<std::string_view, N>& table, int index) {
  return index >= 1 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)]
                                                            : std::string_view();
}

std::string ToUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Today in local time as mm-dd-yyyy.
std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  return text;
}

bool IsCo2Partial(const ProgramState& state) { return state.options.co2Choice == "p"; }

}  // namespace

std::optional<std::string_view> DevicePathFor(std::string_view name) {
  for (const Device& device : kDevices) {
    if (device.name == name) return device.path;
  }
  return std::nullopt;
}

void OpenBatchOutput(Console& console, ProgramState& state) {
  if (state.files.output) state.files.output->CloseQuietly();
  state.files.output.reset();
  const BatchSettings& batch = state.batch;

  if (const auto device = DevicePathFor(batch.outputFileName)) {
    state.files.output = device->empty() ? OutputTarget::ForScreen(console)
                                         : OutputTarget::OpenDevice(std::string(*device));
    return;
  }
  if (state.files.input) {
    if (ToUpper(batch.outputFileName) == ToUpper(batch.inputFileName)) throw RunError(kFileAlreadyOpen);
    struct stat info {};
    if (stat(batch.outputPath.c_str(), &info) == 0 && info.st_dev == state.files.input->Device() &&
        info.st_ino == state.files.input->Inode()) {
      throw RunError(kFileAlreadyOpen);
    }
  }
  state.files.output = OutputTarget::OpenFile(batch.outputPath);
}

void CloseBatchFiles(ProgramState& state) {
  state.files.input.reset();
  if (!state.files.output) return;
  const std::unique_ptr<OutputTarget> output = std::move(state.files.output);
  output->Close();
}

void WriteBatchHeader(Console& console, ProgramState& state) {
  const auto step = [&](auto&& body) { RunStep(console, state, body); };
  const RunOptions& options = state.options;
  const BatchSettings& batch = state.batch;
  std::string& line = state.files.piece;

  step([&] {  // 1
    console.ClearScreen();
    PrintText(console, "The following lines are printed on file " + batch.outputFileName + ": ", Ending::LineEnd);
  });
  step([&] {  // 2
    line = "VENTIQ output from input file " + batch.inputFileName + " on " + TodayText();
    Emit(console, state, line, Ending::LineEnd);
  });
  step([&] {  // 3
    line = "Constants: ";
    line += Pick(kConstantsNames, options.constantsChoice);
    if (options.phScale != PhScale::Fresh) {
      line += "; KSO4 from ";
      line += Pick(kKso4Names, options.kso4Choice);
      line += "; pH on the ";
      line += ScaleName(options.phScale);
      line += " scale ";
    }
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
      OutputTarget& target = Target(state);
      target.Write(typed);
      target.LineEnd();
    }
  });
  step([&] {  // 5
    for (int k = 1; k <= batch.idFields; ++k) {
      line = "ID" + std::to_string(k) + ", ";
      Emit(console, state, line, Ending::None);
    }
    Emit(console, state, "Sal, TP, TSi, Tinp, Pinp, Tout, Pout, ", Ending::None);
    Emit(console, state, Pick(IsCo2Partial(state) ? kPairLabelsP : kPairLabelsF, options.inputPair),
         Ending::None);
    Emit(console, state, IsCo2Partial(state) ? kOutputLabelsP : kOutputLabelsF, Ending::None);
    if (batch.mvFlag == "Y") {
      Emit(console, state, ", MVFlag ", Ending::LineEnd);
    } else {
      Emit(console, state, "", Ending::LineEnd);
    }
  });
}

int FillerCount(const BatchSettings& batch) { return batch.mvFlag == "Y" ? kResultFields + 1 : kResultFields; }

void WritePairValues(Console& console, ProgramState& state) {
  const float gas = IsCo2Partial(state) ? state.workPco2 : state.workFco2;
  const float ta = Scaled(state.input.ta, kPerMillion);
  const float tc = Scaled(state.input.tc, kPerMillion);
  std::array<PictureItem, 2> items;
  switch (state.options.inputPair) {
    case kPairTaTc: items = {state.workPh, Scaled(gas, kPerMillion)}; break;
    case kPairTaPh: items = {tc, Scaled(gas, kPerMillion)}; break;
    case kPairTaFco2: items = {tc, state.workPh}; break;
    case kPairTcPh: items = {ta, Scaled(gas, kPerMillion)}; break;
    case kPairTcFco2: items = {ta, state.workPh}; break;
    case kPairPhFco2: items = {ta, tc}; break;
    default: return;
  }
  std::string& piece = state.files.piece;
  piece.clear();
  FormatUsing(piece, Pick(kPairPictures, state.options.inputPair), items);
  Emit(console, state, piece, Ending::None);
}

void WriteResultTail(Console& console, ProgramState& state) {
  if (state.sampleFailed) {  // the pair values were written before the failure
    state.flagValue = state.batch.mvd;
    WriteFillerLine(console, state, state.batch.mvd, FillerCount(state.batch) - 2);
    return;
  }
  const float gasOut = IsCo2Partial(state) ? state.pco2Out : state.fco2Out;
  const DerivedResults& in = state.derivedIn;
  const DerivedResults& out = state.derivedOut;
  const std::array<PictureItem, 10> items{
      state.phOut,
      Scaled(gasOut, kPerMillion),
      in.omegaCa,
      in.omegaAr,
      out.omegaCa,
      out.omegaAr,
      Scaled(in.hco3, kPerMillion),
      Scaled(in.co3, kPerMillion),
      Scaled(out.hco3, kPerMillion),
      Scaled(out.co3, kPerMillion),
  };
  std::string& piece = state.files.piece;
  piece.clear();
  FormatUsing(piece, kTailPicture, items);
  Emit(console, state, piece, Ending::None);

  if (state.batch.mvFlag == "Y") {
    piece = ", ";
    FormatCompact(piece, state.flagValue);
    Emit(console, state, piece, Ending::LineEnd);
  } else {
    Emit(console, state, "", Ending::LineEnd);
  }
}

void WriteFillerLine(Console& console, ProgramState& state, float value, int count) {
  std::string& piece = state.files.piece;
  piece.clear();
  for (int i = 0; i < count; ++i) {
    if (i > 0) piece.push_back(',');
    FormatCompact(piece, value);
  }
  Emit(console, state, piece, Ending::LineEnd);
}

}  // namespace ventiq
