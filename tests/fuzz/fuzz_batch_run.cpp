// A whole batch run over arbitrary input bytes: the batch branch of the main
// loop, as the driver runs it, with the set-up dialog answered from the fuzz
// input (header and ID counts, designator, flag, file or screen output, extra
// header lines), the options drawn from it too, and every question of the
// error trap answered with one of its choices. Each sample goes through the
// chemistry at its input and output conditions. The run must end (the answers
// are finite), throw nothing but the program's own control flow, show every
// fault with a code that has a message, and leave an output file that starts
// with the header, whatever the trap was asked to do.
#include <filesystem>
#include <string>
#include <vector>

#include "support/scripted_backend.h"
#include "batch/batch.h"
#include "core/error_trap.h"
#include "console/console.h"
#include "core/control.h"
#include "core/program_state.h"
#include "fuzz_support.h"

namespace {

using ventiq::fuzz::Input;

constexpr const char* kHeaderCounts[] = {"", "0", "1", "2", "-3", "2.5", "40000", "x", "1e99"};
constexpr const char* kIdCounts[] = {"", "0", "1", "2", "3", "-1", "x"};
constexpr const char* kDesignators[] = {"", "0", "-9", "-999", "1e39", "x", "-9.5"};
constexpr const char* kFlags[] = {"", "Y", "N", "y", "n"};
constexpr const char* kTrapAnswers[] = {"C", "c", "C", "", "E", "x"};
constexpr ventiq::PhScale kScales[] = {ventiq::PhScale::Total, ventiq::PhScale::Seawater, ventiq::PhScale::Free,
                                       ventiq::PhScale::Nbs};

template <class T, std::size_t N>
const T& PickFrom(Input& input, const T (&table)[N]) {
  return table[input.Pick(N)];
}

// The case runs in the scratch directory: an answer meant for the trap may be
// taken as a file name by a second run, and its files must stay there. The
// previous directory comes back before libFuzzer writes its corpus.
class InScratchDirectory {
 public:
  InScratchDirectory() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(ventiq::fuzz::ScratchDirectory());
  }
  ~InScratchDirectory() { std::filesystem::current_path(previous_); }
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const InScratchDirectory inScratch;
  Input input(data, size);
  ventiq::ProgramState state;
  ventiq::RunOptions& options = state.options;
  options.inputMode = "YES";
  options.inputPair = static_cast<ventiq::InputPair>(1 + input.Pick(6));
  options.co2Choice = input.Flag() ? "p" : "f";
  options.constantsChoice = static_cast<ventiq::ConstantsChoice>(1 + input.Pick(8));
  options.kso4Choice = static_cast<ventiq::Kso4Choice>(1 + input.Pick(2));
  options.phScale = options.constantsChoice == 8 ? ventiq::PhScale::Fresh : PickFrom(input, kScales);

  const std::string inputName = (ventiq::fuzz::ScratchDirectory() / "run.inp").string();
  const std::string outputName = (ventiq::fuzz::ScratchDirectory() / "run.out").string();
  const bool toScreen = input.Pick(8) == 0;
  std::vector<std::string> answers = {inputName,
                                      toScreen ? "CON" : outputName,
                                      PickFrom(input, kHeaderCounts),
                                      PickFrom(input, kIdCounts),
                                      PickFrom(input, kDesignators),
                                      PickFrom(input, kFlags),
                                      "Y"};
  for (unsigned extra = input.Pick(3); extra > 0; --extra) answers.push_back("user, \"line\"");
  answers.push_back("");  // end of the extra header lines
  const std::uint8_t trapChoices = input.Byte();
  for (int i = 0; i < 24; ++i) answers.push_back(kTrapAnswers[(trapChoices >> (i % 8)) % 6]);
  const std::string_view bytes = input.Rest();

  // Every case starts from an empty directory.
  for (const auto& entry : std::filesystem::directory_iterator(ventiq::fuzz::ScratchDirectory())) {
    std::filesystem::remove_all(entry.path());
  }
  ventiq::fuzz::WriteScratchFile("run.inp", bytes);
  ventiq::ScriptedBackend backend(answers);
  ventiq::Console console(backend);
  // A trap answer may be taken for the end-of-batch question, and the other
  // way round: any sequence must end in one of these ways.
  try {
    ventiq::RunStep(console, state, [&] { ventiq::RunBatchBranch(console, state); });
  } catch (const ventiq::RestartMainLoop&) {
  } catch (const ventiq::EndProgram&) {
  } catch (const ventiq::InputExhausted&) {
  }
  state.files.CloseAll();

  // Every fault reached the trap with a code that has a message. The error
  // line is on row 20 unless a refused answer has scrolled it up.
  for (const ventiq::ScreenModel& screen : backend.Snapshots()) {
    if (!screen.RowText(24).starts_with("Choose <enter> to restart")) continue;
    int row = 20;
    while (row > 1 && !screen.RowText(row).starts_with("    ERROR ")) --row;
    const std::string errorLine = screen.RowText(row);
    FUZZ_CHECK(errorLine.starts_with("    ERROR "), screen.Text());
    const int code = std::stoi(errorLine.substr(10, 3));
    FUZZ_CHECK(!ventiq::ErrorMessageFor(static_cast<std::int16_t>(code)).empty(), screen.Text());
  }

  if (!toScreen) {
    const std::string output = ventiq::fuzz::ReadScratchFile(outputName);
    // Empty when the trap restarted before the output was opened.
    FUZZ_CHECK(output.empty() || output.starts_with("VENTIQ output from input file "), output.substr(0, 200));
  }
  return 0;
}
