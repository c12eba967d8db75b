// The set-up dialog of a batch run: file names, record layout, missing-value
// designator and flag, then confirmation.
//
// Names on disk. The screen and the output header show the names in upper
// case, but a path on this system is case-sensitive, so the files are opened
// under the names as typed (inputPath, outputPath). A default extension is
// added in lower case when the last path component typed has a lower-case
// letter (data gives data.inp and data.out), else in upper case. The period
// that marks an extension, and that ends the root of the name, is looked for
// in the last path component only, so that ../runs/data still gets ".INP".
#include <cctype>
#include <string>
#include <string_view>

#include "batch/batch.h"
#include "batch/batch_output.h"
#include "console/console.h"
#include "core/control.h"

namespace ventiq {
namespace {

std::string ToUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::size_t LastComponentStart(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the period that starts the extension, or npos.
std::size_t ExtensionPeriod(std::string_view name) { return name.find('.', LastComponentStart(name)); }

// ".inp"/".out" when the last component has a lower-case letter, else ".INP"/".OUT".
std::string WithDefaultExtension(std::string_view name, std::string_view upperExtension) {
  bool lower = false;
  for (const char c : name.substr(LastComponentStart(name))) {
    lower = lower || std::islower(static_cast<unsigned char>(c)) != 0;
  }
  std::string result(name);
  for (const char c : upperExtension) {
    result.push_back(lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c);
  }
  return result;
}

void BlankRows(Console& console, int row, int count) {
  console.MoveCursor(static_cast<std::int16_t>(row), 1);
  for (int i = 0; i < count; ++i) PrintText(console, Blanks(80), Ending::LineEnd);
}

// Every entry: pending keys dropped, the cursor placed, one line read.
std::string ReadAt(Console& console, int row, int column, std::string_view prompt = "") {
  console.DiscardPendingKeys();
  console.MoveCursor(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
  return console.ReadLine(prompt);
}

// An entry that follows the text just printed on the same line.
std::string ReadHere(Console& console, std::string_view prompt = "") {
  console.DiscardPendingKeys();
  return console.ReadLine(prompt);
}

std::string CompactText(float value) {
  std::string text;
  FormatCompact(text, value);
  return text;
}

// Step 2: the input name. Returns root.
std::string AskInputName(Console& console, BatchSettings& batch) {
  for (;;) {
    console.MoveCursor(5, 1);
    PrintText(console, "    Enter input file name:                ", Ending::LineEnd);
    PrintText(console, "    (<enter> will exit the program, ", Ending::LineEnd);
    PrintText(console, "    .INP assumed if no extension given). ", Ending::LineEnd);
    const std::string answer = ReadAt(console, 5, 28);
    if (answer.empty()) {
      console.ClearScreen();
      throw EndProgram{};
    }
    if (answer.find(' ') != std::string::npos) {
      console.Beep();
      PrintText(console, "    No spaces allowed !!!!!!!!!       ", Ending::LineEnd);
      PrintText(console, Blanks(80), Ending::LineEnd);
      console.Pause(3);
      continue;
    }
    const std::size_t period = ExtensionPeriod(answer);
    std::string root;
    if (period != std::string::npos) {
      root = answer.substr(0, period);
      batch.inputPath = answer;
    } else {
      root = answer;
      batch.inputPath = WithDefaultExtension(answer, ".INP");
    }
    batch.inputFileName = ToUpper(batch.inputPath);
    BlankRows(console, 5, 3);
    console.MoveCursor(5, 1);
    PrintText(console, "    input filename:  " + batch.inputFileName, Ending::LineEnd);
    return root;
  }
}

// Step 3: the output name or device.
void AskOutputName(Console& console, BatchSettings& batch, const std::string& root) {
  console.MoveCursor(7, 1);
  PrintText(console, "    Enter output file name: ", Ending::LineEnd);
  PrintText(console, "    (<enter> assumes same root as input file, ", Ending::LineEnd);
  PrintText(console, "    .OUT assumed if no extension given). ", Ending::LineEnd);
  const std::string answer = ReadAt(console, 7, 29);
  std::string name;
  if (answer.empty()) {
    name = WithDefaultExtension(root, ".OUT");
  } else if (ExtensionPeriod(answer) == std::string::npos && !DevicePathFor(answer)) {
    name = WithDefaultExtension(answer, ".OUT");
  } else {
    name = answer;
  }
  batch.outputFileName = ToUpper(name);
  const auto device = DevicePathFor(batch.outputFileName);
  batch.outputPath = device ? std::string(*device) : name;
  BlankRows(console, 7, 3);
  console.MoveCursor(7, 1);
  PrintText(console, "    output filename: ", Ending::None);
  PrintText(console, batch.outputFileName == "CON" ? "the output will be printed to the screen. " : batch.outputFileName,
            Ending::LineEnd);
}

// Steps 4 and 5: a count offered with its current value; halves round to even.
std::int16_t AskCount(Console& console, int row, std::string_view question, std::int16_t current) {
  console.MoveCursor(static_cast<std::int16_t>(row), 1);
  PrintText(console, std::string(question) + std::to_string(current));
  const std::string answer = ReadHere(console, "): ");
  return answer.empty() ? current : NearestInteger(NumberFromText(answer));
}

void ConfirmCount(Console& console, int row, std::int16_t count, std::string_view tail) {
  BlankRows(console, row, 1);
  console.MoveCursor(static_cast<std::int16_t>(row), 1);
  PrintText(console, "    There will be");
  PrintNumber(console, count);
  PrintText(console, tail, Ending::LineEnd);
}

// Step 6.
void AskMissingValue(Console& console, BatchSettings& batch) {
  console.MoveCursor(14, 1);
  PrintText(console, "    (this value should never otherwise occur in any inputs). ", Ending::LineEnd);
  console.MoveCursor(13, 1);
  PrintText(console, "    Enter a value to denote missing data (" + CompactText(batch.mvd));
  const std::string answer = ReadHere(console, "): ");
  if (!answer.empty()) batch.mvd = static_cast<float>(NumberFromText(answer));
  BlankRows(console, 13, 2);
  console.MoveCursor(13, 1);
  PrintText(console, "    The missing value designator is ");
  PrintNumber(console, batch.mvd, Ending::LineEnd);
}

// Step 7, repeated until the answer is Y, N or empty.
void AskMissingValueFlag(Console& console, BatchSettings& batch) {
  for (;;) {
    console.MoveCursor(16, 1);
    PrintText(console, "         This will be another field in the output file containing ");
    PrintNumber(console, batch.mvd, Ending::LineEnd);
    PrintText(console, "         if there are missing data values for a sample, 0 otherwise. ", Ending::LineEnd);
    console.MoveCursor(15, 1);
    PrintUsing(console, "    Do you want a missing value flag? (&): ", {std::string_view(batch.mvFlag)});
    std::string answer = ReadHere(console);
    BlankRows(console, 15, 3);
    console.MoveCursor(15, 1);
    if (answer.empty()) answer = batch.mvFlag;
    if (answer == "Y" || answer == "y") {
      batch.mvFlag = "Y";
      PrintText(console, "    There will be a missing value flag of ");
      PrintNumber(console, batch.mvd, Ending::LineEnd);
      return;
    }
    if (answer == "N" || answer == "n") {
      batch.mvFlag = "N";
      PrintText(console, "    There will not be a missing value flag. ", Ending::LineEnd);
      return;
    }
  }
}

}  // namespace

void RunBatchSetup(Console& console, BatchSettings& batch) {
  for (;;) {
    console.ClearScreen();                                                             // 1
    const std::string root = AskInputName(console, batch);                             // 2
    AskOutputName(console, batch, root);                                               // 3
    batch.headerLines = AskCount(console, 9, "    Enter the number of header lines before the data start (",
                                 batch.headerLines);                                   // 4
    ConfirmCount(console, 9, batch.headerLines, "header lines in the input file. ");
    const std::int16_t ids = AskCount(console, 11, "    Enter the number of ID fields for each sample (",
                                      batch.idFields);                                 // 5
    batch.idFields = ids < 1 ? std::int16_t{0} : ids;
    ConfirmCount(console, 11, batch.idFields, "ID fields for each entry. ");
    AskMissingValue(console, batch);                                                   // 6
    AskMissingValueFlag(console, batch);                                               // 7
    for (;;) {                                                                         // 8
      const std::string answer = ReadAt(console, 20, 1, "    Are these the desired choices? (Y or N): ");
      if (answer == "Y" || answer == "y") return;
      if (answer == "N" || answer == "n") break;
    }
  }
}

}  // namespace ventiq
