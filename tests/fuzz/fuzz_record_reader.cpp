// ReadBatchRecord over arbitrary bytes, record after record until the end test
// finds the file at its end, with the ID count, the missing-value designator
// and the flag choice drawn from the input. Every run error goes through the
// real error trap, answered with "C" (continue), so a record that fails half
// way is followed by the next one exactly as in a run. Checks: the reading
// ends, each record consumes input, and the missing-value results agree.
#include <cmath>
#include <optional>
#include <string>

#include "core/output_target.h"
#include "batch/batch.h"
#include "files/file_io.h"
#include "batch/batch_reader.h"
#include "console/console.h"
#include "core/program_state.h"
#include "sample/impossible_values.h"
#include "fuzz_support.h"

namespace {

using ventiq::fuzz::Input;

// Answers every question with "C", so the trap always continues.
class ContinueBackend : public ventiq::ConsoleBackend {
 public:
  void Show(const ventiq::ScreenModel&, bool) override {}
  std::optional<std::string> EditLine(ventiq::ScreenModel& screen) override {
    ++questions;
    screen.Write("C");
    return "C";
  }
  void Bell() override {}
  void DiscardPendingKeys() override {}
  void Pause(int) override {}
  int questions = 0;
};

constexpr float kDesignators[] = {-9.0f, 0.0f, -999.0f, 35.0f, 1e30f};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  ContinueBackend backend;
  ventiq::Console console(backend);
  ventiq::ProgramState state;
  state.options.inputMode = "YES";
  state.batch.idFields = static_cast<std::int16_t>(input.Pick(5));
  state.batch.mvd = input.Flag() ? kDesignators[input.Pick(5)] : input.Raw<float>();
  state.batch.mvFlag = input.Flag() ? "Y" : "N";
  const std::string_view bytes = input.Rest();

  state.batch.inputPath = ventiq::fuzz::WriteScratchFile("records.inp", bytes);
  const std::string outputPath = (ventiq::fuzz::ScratchDirectory() / "records.out").string();
  ventiq::OpenBatchInput(state);
  state.files.output = ventiq::OutputTarget::OpenFile(outputPath);

  const float mvd = state.batch.mvd;
  int skipped = 0;
  state.recordNumber = 1;
  for (std::size_t record = 0;; ++record) {
    FUZZ_CHECK(record <= bytes.size(), "more records than bytes");
    state.runStage = 3;
    if (ventiq::BatchInputAtEnd(state)) break;
    state.skipSample = false;
    state.flagValue = std::nanf("");  // left as it is only by the blank end of the input
    ventiq::ReadBatchRecord(console, state);
    ++state.recordNumber;
    if (state.skipSample && std::isnan(state.flagValue)) {
      // Only blanks and line ends were left: no line is written, and the
      // input is at its end.
      FUZZ_CHECK(ventiq::BatchInputAtEnd(state), "a blank record before the end of the input");
      continue;
    }

    const ventiq::SampleConditions& c = state.conditions;
    const std::string shown = "record " + std::to_string(record);
    FUZZ_CHECK(state.flagValue == 0 || state.flagValue == mvd, shown + " flag " + std::to_string(state.flagValue));
    if (state.skipSample) {
      ++skipped;
      FUZZ_CHECK(state.flagValue == mvd, shown);
      // A missing given value, or a value no sample can have.
      FUZZ_CHECK(state.given1 == mvd || state.given2 == mvd ||
                     ventiq::ImpossibleInput(ventiq::SampleOptionsOf(state.options), c, state.given1, state.given2) !=
                         ventiq::ImpossibleValue::None,
                 shown);
      continue;
    }
    for (const float value : {c.sal, c.tp, c.tsi, c.tempIn, c.presIn, c.tempOut, c.presOut, state.given1,
                              state.given2}) {
      FUZZ_CHECK(std::isfinite(value), shown + " holds a value that is not finite");
    }
    // Replacements leave no designator behind in the conditions (unless the
    // designator is itself one of the replacement values 0, 20 and 35).
    if (mvd != 0 && mvd != 20 && mvd != 35) {
      for (const float value : {c.sal, c.tempIn, c.presIn, c.tempOut, c.presOut}) {
        FUZZ_CHECK(value != mvd, shown + " kept the missing-value designator");
      }
    }
  }
  state.files.output->Close();
  const std::string output = ventiq::fuzz::ReadScratchFile(outputPath);
  // Each skipped sample ends its line with a filler; the echoes end no line.
  std::size_t lineEnds = 0;
  for (std::size_t at = output.find("\r\n"); at != std::string::npos; at = output.find("\r\n", at + 2)) ++lineEnds;
  FUZZ_CHECK(lineEnds >= static_cast<std::size_t>(skipped), "fewer line ends than skipped samples");
  return 0;
}
