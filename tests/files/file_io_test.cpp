// The file layer on this system: the codes of failed opens and writes, and
// output that survives every way of leaving.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/signals.h"
#include "files/file_io.h"
#include "support/file_test_support.h"

namespace ventiq::testing {
namespace {

class FileIoTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    std::filesystem::create_directory(dir_ / "adir");
    WriteFile(dir_ / "plain.inp", "1\r\n");
  }
};

TEST_F(FileIoTest, FailedOpensGiveTheirCodes) {
  struct Case {
    const char* path;
    bool output;
    std::int16_t code;
  } const cases[] = {
      {"missing.inp", false, 53},  // File not found
      {"nodir/x.inp", false, 53},
      {"adir", false, 75},  // a directory cannot be read as a file
      {"", false, 64},      // Bad filename
      {"plain.inp/x", false, 76},
      {"nodir/x.out", true, 76},  // Path not found
      {"adir", true, 75},
      {"", true, 64},
      {"plain.inp/x.out", true, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.output ? " (output)" : " (input)"));
    EXPECT_EQ(CodeOf([&] {
                if (c.output) {
                  OutputFile::OpenFile(c.path);
                } else {
                  std::string opened;
                  BatchInputFile::Open(c.path, opened);
                }
              }),
              c.code);
  }
  EXPECT_EQ(CodeOf([] { OutputFile::OpenFile(std::string(300, 'n') + ".out"); }), 64);
  EXPECT_EQ(CodeOf([] { OutputFile::OpenFile(std::string("a\0b", 3)); }), 64);
}

// The system refuses to create a file under /sys even for root.
TEST_F(FileIoTest, RefusedOutputIsPermissionDenied) {
  const char* const path = "/sys/ventiq-test.out";
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd >= 0) {
    close(fd);
    unlink(path);
    GTEST_SKIP() << "this process may create " << path;
  }
  EXPECT_EQ(CodeOf([&] { OutputFile::OpenFile(path); }), 70);
}

TEST_F(FileIoTest, OutputInAReadOnlyDirectoryIsPermissionDenied) {
  std::filesystem::create_directory(dir_ / "readonly");
  std::filesystem::permissions(dir_ / "readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (access((dir_ / "readonly").c_str(), W_OK) == 0) {
    GTEST_SKIP() << "this process writes into read-only directories (root)";
  }
  EXPECT_EQ(CodeOf([] { OutputFile::OpenFile("readonly/x.out"); }), 70);
}

TEST_F(FileIoTest, MissingDevicesAreUnavailable) {
  if (std::filesystem::exists("/dev/lp2")) GTEST_SKIP() << "/dev/lp2 exists";
  EXPECT_EQ(CodeOf([] { OutputFile::OpenDevice("/dev/lp2"); }), 68);
}

// A full disk is a run error, at the flush that finds it, never a silent loss.
TEST_F(FileIoTest, FullDiskIsReported) {
  auto target = OutputFile::OpenFile("/dev/full");
  target->Write("one line");
  target->LineEnd();
  EXPECT_EQ(CodeOf([&] { target->Close(); }), 61);

  auto large = OutputFile::OpenFile("/dev/full");
  const std::string chunk(64 * 1024, 'x');
  EXPECT_EQ(CodeOf([&] {
              for (int i = 0; i < 16; ++i) large->Write(chunk);
            }),
            61);
}

TEST_F(FileIoTest, OutputIsKeptWhenTheFileIsDestroyedWithoutClose) {
  std::string expected;
  {
    auto target = OutputFile::OpenFile("kept.out");
    for (int i = 0; i < 50000; ++i) {
      const std::string line = "line " + std::to_string(i);
      target->Write(line);
      target->LineEnd();
      expected += line + "\r\n";
    }
  }
  EXPECT_EQ(ReadFile(dir_ / "kept.out"), expected);
}

// A signal (recorded, as the handler does) while a line is being written:
// closing then leaves the file at its last whole line, also when part of the
// cut line had already gone out with a full buffer. Each case runs in a child
// process, where the recorded signal stays.
TEST_F(FileIoTest, AfterASignalTheFileEndsOnAWholeLine) {
  const std::string line = "S1, 35, 0, 7.9091,  586.4, 0";
  struct Case {
    const char* name;
    int lines;            // whole lines written first
    std::size_t cutSize;  // then the start of one more line, without its end
  } const cases[] = {
      {"the cut line in the buffer", 3, 12},
      {"after several full buffers", 30000, 12},
      {"a cut line longer than the buffer", 3, 300 * 1024},
      {"nothing cut", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected;
    for (int i = 0; i < c.lines; ++i) expected += line + "\r\n";
    EXPECT_EXIT(
        {
          InstallSignalHandlers();
          {
            auto target = OutputFile::OpenFile("signal.out");
            for (int i = 0; i < c.lines; ++i) {
              target->Write(line);
              target->LineEnd();
            }
            target->Write(std::string(c.cutSize, 'x'));
            std::raise(SIGTERM);
          }
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string written = ReadFile(dir_ / "signal.out");
    EXPECT_TRUE(written == expected) << written.size() << " bytes, not " << expected.size() << "; ending in "
                                     << written.substr(written.size() - std::min<std::size_t>(written.size(), 40));
  }
}

// The input file is never an output: by its name, a hard link or a symbolic
// link it is refused with 55, before a byte of it changes.
TEST_F(FileIoTest, TheInputFileIsNeverAnOutput) {
  std::string opened;
  const auto input = BatchInputFile::Open("plain.inp", opened);
  std::filesystem::create_hard_link(dir_ / "plain.inp", dir_ / "hard.inp");
  std::filesystem::create_symlink(dir_ / "plain.inp", dir_ / "soft.inp");
  for (const char* name : {"plain.inp", "hard.inp", "soft.inp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CodeOf([&] { OutputFile::OpenFile(name, input.get()); }), 55);
    EXPECT_EQ(ReadFile(dir_ / "plain.inp"), "1\r\n");
  }
  EXPECT_EQ(CodeOf([&] { OutputFile::OpenFile("other.out", input.get())->Close(); }), 0);
}

// Standard output appended to (>>) after a signal: the lines that were in
// the file before the run stay, and what the run wrote ends on a whole line.
TEST_F(FileIoTest, AnAppendedStandardOutputKeepsWhatWasThere) {
  WriteFile(dir_ / "appended.out", "kept\r\n");
  EXPECT_EXIT(
      {
        const int fd = open("appended.out", O_WRONLY | O_APPEND);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) std::_Exit(1);
        InstallSignalHandlers();
        {
          auto target = OutputFile::ForStandardOutput();
          target->Write("whole");
          target->LineEnd();
          target->Flush();
          target->Write("cut");
          target->Flush();
          std::raise(SIGTERM);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(dir_ / "appended.out"), "kept\r\nwhole\r\n");
}

// A file that another process holds as its output is refused with 70 and
// left as it is; once that process has ended it opens as usual.
TEST_F(FileIoTest, AnOutputAnotherRunHoldsIsRefusedUntouched) {
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto target = OutputFile::OpenFile("held.out");
    target->Write("first run");
    target->LineEnd();
    target->Flush();
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) != 1) std::_Exit(1);
    std::_Exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(CodeOf([] { OutputFile::OpenFile("held.out"); }), 70);
  EXPECT_EQ(ReadFile(dir_ / "held.out"), "first run\r\n");
  ASSERT_EQ(write(done[1], &byte, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(CodeOf([] { OutputFile::OpenFile("held.out")->Close(); }), 0);
  EXPECT_EQ(ReadFile(dir_ / "held.out"), "");
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

}  // namespace
}  // namespace ventiq::testing
