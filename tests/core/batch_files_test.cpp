// The two files of a batch run as the run state owns them: the output target
// over the file layer, and closing both.
#include <gtest/gtest.h>

#include <string>

#include "core/output_target.h"
#include "core/program_state.h"
#include "files/file_io.h"
#include "support/file_test_support.h"

namespace ventiq::testing {
namespace {

class BatchFilesTest : public ScratchDirectoryTest {};

// The output target passes on the file layer's failures.
TEST_F(BatchFilesTest, TargetOpensRaiseTheFileCodes) {
  EXPECT_EQ(CodeOf([] { OutputTarget::OpenFile("nodir/x.out"); }), 76);
  EXPECT_EQ(CodeOf([] { OutputTarget::OpenFile(""); }), 64);
  auto full = OutputTarget::OpenFile("/dev/full");
  full->Write("one line");
  EXPECT_EQ(CodeOf([&] { full->Close(); }), 61);
}

TEST_F(BatchFilesTest, CloseAllFlushesAndWritingAfterwardsIsNotOpen) {
  ProgramState state;
  state.files.output = OutputTarget::OpenFile("closed.out");
  state.files.output->Write("abc");
  OutputTarget* const target = state.files.output.get();
  target->Close();
  EXPECT_EQ(ReadFile(dir_ / "closed.out"), "abc");
  EXPECT_EQ(CodeOf([&] { target->Write("more"); }), 52);
  state.files.CloseAll();
  EXPECT_FALSE(state.files.output);
}

}  // namespace
}  // namespace ventiq::testing
