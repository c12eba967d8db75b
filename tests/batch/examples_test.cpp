// The example batch files shipped in examples/ (one per input pair, named on
// the Batch help page) run through the batch branch without any error: one
// result line per sample, no sample skipped or without solution.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_test_support.h"

namespace ventiq::testing {
namespace {

struct Example {
  const char* file;
  InputPair pair;
  int samples;
};

const Example kExamples[] = {
    {"pair1_ta_tc.inp", 1, 5},   {"pair2_ta_ph.inp", 2, 4},   {"pair3_ta_fco2.inp", 3, 4},
    {"pair4_tc_ph.inp", 4, 4},   {"pair5_tc_fco2.inp", 5, 4}, {"pair6_ph_fco2.inp", 6, 4},
};

class ExampleFiles : public ScratchDirectoryTest {};

TEST_F(ExampleFiles, RunWithoutError) {
  for (const Example& example : kExamples) {
    SCOPED_TRACE(example.file);
    std::filesystem::copy_file(std::filesystem::path(VENTIQ_EXAMPLES_DIR) / example.file, dir_ / example.file);
    BatchRun run;
    run.state.options.inputPair = example.pair;
    // Defaults for everything but the input name: one header line, one ID field, MVD -9, flag Y.
    EXPECT_EQ(run.RunFile({example.file, "", "", "", "", ""}), Outcome::Returned);
    EXPECT_TRUE(run.TrapScreens().empty()) << run.ScreenFromEnd();

    std::string output = std::filesystem::path(example.file).stem().string() + ".out";
    const std::vector<std::string> lines = Lines(ReadFile(dir_ / output));
    // Two header lines and the label line, then one line per sample.
    ASSERT_EQ(lines.size(), 3u + example.samples);
    for (std::size_t i = 3; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].find("-999"), std::string::npos) << lines[i];
      EXPECT_TRUE(lines[i].ends_with(", 0") || lines[i].ends_with(", -9")) << lines[i];
    }
  }
}

}  // namespace
}  // namespace ventiq::testing
