// Hostile input: a catalogue of bad batch files, bad answers and failing
// files. Each case must end in a correct result or in a clear message through
// the error trap, with the program still answering and every line written
// before the fault still in the output. Big inputs are generated here, in a
// scratch directory, never kept in the tree.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/output_target.h"
#include "batch/batch.h"
#include "files/file_io.h"
#include "batch/batch_reader.h"
#include "batch/batch_test_support.h"
#include "core/error_trap.h"
#include "console/console.h"
#include "core/control.h"
#include "core/program_state.h"

namespace ventiq {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Repeat(const std::string& answer, std::size_t count) {
  return std::vector<std::string>(count, answer);
}

constexpr const char* kHeader = "Station, S, TP, TSi, T, P, Tout, Pout, TA, TC\r\n";
constexpr const char* kSample = "\"St 1\", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n";
constexpr const char* kSample2 = "\"St 2\", 34.5, 1.2, 15, 25, 0, 2, 4000, 2350, 2050\r\n";

// The answers of the set-up dialog; empty means <enter>.
struct Dialog {
  std::string input = "data.inp";
  std::string output;
  std::string headerLines;
  std::string idFields;
  std::string mvd;
  std::string flag;
};

Dialog Names(const char* input, const char* output) {
  Dialog dialog;
  dialog.input = input;
  dialog.output = output;
  return dialog;
}

using testing::BatchRun;
using testing::Lines;
using testing::Outcome;
using testing::ReadFile;
using testing::WriteFile;

// One batch branch as the main loop runs it (inside a step of its own, so that
// a run error escaping the branch reaches the trap too), answered from a script.
struct Session : BatchRun {
  // The dialog, then the answers after it: the extra header lines (ended by
  // <enter>), the trap's questions and the end-of-batch question, in the
  // order the run asks them.
  Outcome Batch(const Dialog& setup, const std::vector<std::string>& rest) {
    for (const std::string& answer : {setup.input, setup.output, setup.headerLines, setup.idFields, setup.mvd,
                                      setup.flag, std::string("Y")}) {
      backend.AddAnswer(answer);
    }
    for (const std::string& answer : rest) backend.AddAnswer(answer);
    return OutcomeOf([&] { RunStep(console, state, [&] { RunBatchBranch(console, state); }); });
  }

  // The code each trap screen shows, -1 when it shows none.
  std::vector<int> TrapCodes() const {
    std::vector<int> codes;
    for (const ScreenModel& screen : TrapScreens()) codes.push_back(TrapCode(screen));
    return codes;
  }
  // The error line is on row 20, unless a refused answer has scrolled it up.
  static int TrapCode(const ScreenModel& screen) {
    for (int row = 20; row >= 1; --row) {
      const std::string text = screen.RowText(row);
      if (text.starts_with("    ERROR ")) return std::stoi(text.substr(10, 3));
    }
    return -1;
  }
  std::string LastScreen() const { return backend.Snapshots().empty() ? "" : backend.Snapshots().back().Text(); }
  bool AskedAnotherRun() const {
    return !backend.Snapshots().empty() && backend.Snapshots().back().RowText(24).starts_with("    ANOTHER? (Y): ");
  }
};

class HostileInputTest : public testing::ScratchDirectoryTest {
 protected:
  // The result lines of header + kSample + kSample2 run normally: the reference.
  std::vector<std::string> Reference() {
    WriteFile(dir_ / "ref.inp", std::string(kHeader) + kSample + kSample2);
    Session run;
    Dialog setup;
    setup.input = "ref.inp";
    EXPECT_EQ(run.Batch(setup, {"", "N"}), Outcome::Ended);
    EXPECT_TRUE(run.TrapScreens().empty());
    return Lines(ReadFile(dir_ / "ref.out"));
  }
};

// Every trap screen names a code of the table with its message.
void ExpectClearMessages(const Session& run) {
  for (const ScreenModel& screen : run.TrapScreens()) {
    const int code = Session::TrapCode(screen);
    EXPECT_FALSE(ErrorMessageFor(static_cast<std::int16_t>(code)).empty()) << screen.Text();
  }
}

// ------------------------------------------------------------ bad contents

// Binary garbage after a good sample: whatever the trap is answered, the line
// of the good sample stays in the output, and continuing through every fault
// brings the run to its end-of-batch question.
TEST_F(HostileInputTest, BinaryGarbageAfterAGoodSample) {
  const std::vector<std::string> reference = Reference();
  std::string garbage;
  std::uint32_t x = 12345;
  for (int i = 0; i < 8192; ++i) {
    x = x * 1103515245u + 12345u;
    garbage.push_back(static_cast<char>(x >> 24));
  }
  WriteFile(dir_ / "data.inp", std::string(kHeader) + kSample + garbage);

  for (const bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "restart at the first fault" : "continue through every fault");
    Session run;
    // Continuing: the last "C" answers the end-of-batch question and ends.
    std::vector<std::string> answers = restart ? std::vector<std::string>{"", ""} : Repeat("C", 20000);
    answers.front() = "";  // no extra header lines
    const Outcome outcome = run.Batch({}, answers);
    EXPECT_EQ(outcome, restart ? Outcome::Restarted : Outcome::Ended) << run.LastScreen();
    if (!restart) {
      EXPECT_TRUE(run.AskedAnotherRun()) << run.LastScreen();
    }
    EXPECT_FALSE(run.TrapScreens().empty());
    ExpectClearMessages(run);
    const std::vector<std::string> lines = Lines(ReadFile(dir_ / "data.out"));
    ASSERT_GE(lines.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(lines[i], reference[i]) << "line " << i + 1;
    EXPECT_FALSE(run.state.files.input || run.state.files.output);
  }
}

// A 50 MB header line is skipped, and a 50 MB ID is read whole and echoed;
// the samples are computed as usual.
TEST_F(HostileInputTest, FiftyMegabyteLines) {
  const std::vector<std::string> reference = Reference();
  const std::string huge(50u << 20, 'x');
  struct Case {
    const char* name;
    std::string file;
    std::size_t idLength;
  } const cases[] = {
      {"header line", huge + "\r\n" + kSample + kSample2, 4},
      {"ID field", std::string(kHeader) + huge + ", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n" + kSample2, huge.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ / "data.inp", c.file);
    Session run;
    EXPECT_EQ(run.Batch({}, {"", "N"}), Outcome::Ended) << run.LastScreen();
    EXPECT_TRUE(run.TrapScreens().empty()) << run.TrapScreens().front().Text();
    const std::vector<std::string> lines = Lines(ReadFile(dir_ / "data.out"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].size(), reference[3].size() - 4 + c.idLength);
    EXPECT_EQ(lines[3].substr(c.idLength), reference[3].substr(4));
    EXPECT_EQ(lines[4], reference[4]);
  }
}

// A numeric field of 10,000 characters: only its start is read. A salinity
// of 35 followed by 9,997 zero decimals is 35; 10,000 nines are beyond the
// single-precision range, an Overflow that the trap reports with the count
// of samples read, and restart leaves the lines written before.
TEST_F(HostileInputTest, FieldOfTenThousandDigits) {
  const std::vector<std::string> reference = Reference();
  WriteFile(dir_ / "data.inp", std::string(kHeader) + "\"St 1\", 35." + std::string(9997, '0') +
                                   ", 0, 0, 20, 0, 5, 0, 2300, 2100\r\n" + kSample2);
  Session ok;
  EXPECT_EQ(ok.Batch({}, {"", "N"}), Outcome::Ended);
  EXPECT_TRUE(ok.TrapScreens().empty());
  const std::vector<std::string> lines = Lines(ReadFile(dir_ / "data.out"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], reference[3]);
  EXPECT_EQ(lines[4], reference[4]);

  WriteFile(dir_ / "data.inp",
            std::string(kHeader) + kSample + "\"big\", " + std::string(10000, '9') + ", 0, 0, 20, 0, 5, 0, 2300, 2100\r\n");
  Session big;
  EXPECT_EQ(big.Batch({}, {"", ""}), Outcome::Restarted);
  const std::vector<ScreenModel> traps = big.TrapScreens();
  ASSERT_EQ(traps.size(), 1u);
  EXPECT_EQ(traps[0].RowText(20).substr(0, 27), "    ERROR   6: Overflow    ");
  EXPECT_TRUE(traps[0].RowText(21).starts_with(" 1 lines have been input. ")) << traps[0].Text();
  const std::vector<std::string> written = Lines(ReadFile(dir_ / "data.out"));
  ASSERT_EQ(written.size(), 4u);  // up to the sample before
  EXPECT_EQ(written[3], reference[3]);
}

// What the reader makes of numbers at and beyond the single-precision range,
// and of NaN and infinity spelled out. Every field is stored as its nearest
// single. A value whose nearest single would be infinite is no measurement:
// it is refused with Overflow, so that the trap points at the record, rather
// than carried on as an infinity (or clamped to the largest single) into
// results that would look like numbers. Words are not numbers: they read as
// 0 like any other text.
TEST_F(HostileInputTest, NumbersBeyondTheRangeAndSpelledOutNonNumbers) {
  struct Case {
    const char* field;
    int code;          // trap code, 0 for none
    const char* echo;  // the salinity column of the echo, when read
  } const cases[] = {
      {"3.4E38", 0, " 3.4E+38"},
      {"-3.4028235E38", 0, "-3.402823E+38"},  // rounds to the largest single
      {"3.40282347E38", 0, " 3.402823E+38"},
      {"3.4028236E38", 6, ""},                 // rounds to infinity
      {"3.5E38", 6, ""},
      {"-1e39", 6, ""},
      {"1D400", 6, ""},
      {"&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 6, ""},
      {"1e-50", 0, " 0"},
      {"1.4E-45", 0, " 1.401298E-45"},
      // Spelled-out non-numbers are no numbers: missing, as the designator.
      {"NaN", 0, "-9"},
      {"-nan", 0, "-9"},
      {"Inf", 0, "-9"},
      {"-Infinity", 0, "-9"},
      {"1.#INF", 0, "-9"},
      {"1.#QNAN", 0, "-9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    WriteFile(dir_ / "r.inp", std::string("a, ") + c.field + ", 0, 0, 20, 0, 5, 0, 2300, 2100\r\n");
    Session run;
    run.state.runStage = 3;
    run.state.batch.inputPath = "r.inp";
    OpenBatchInput(run.state);
    run.state.files.output = OutputTarget::OpenFile("r.out");
    run.backend.AddAnswer("C");
    ReadBatchRecord(run.console, run.state);
    run.state.files.CloseAll();
    const std::vector<int> codes = run.TrapCodes();
    if (c.code == 0) {
      EXPECT_TRUE(codes.empty());
      EXPECT_EQ(ReadFile(dir_ / "r.out"), std::string("a,") + c.echo + ", 0, 0, 20, 0, 5, 0, 2300, 2100,");
      EXPECT_TRUE(std::isfinite(run.state.conditions.sal));
    } else {
      EXPECT_EQ(codes, std::vector<int>{c.code});
    }
  }
}

// A sample whose given values are spelled NaN and Inf (no numbers) ends in a
// result line or a clear message, and the next sample is computed as usual.
TEST_F(HostileInputTest, SampleWithNonNumbersForTheGivenValues) {
  const std::vector<std::string> reference = Reference();
  for (const char* pair : {"NaN, Inf", "Inf, 2100", "2300, nan"}) {
    SCOPED_TRACE(pair);
    WriteFile(dir_ / "data.inp",
              std::string(kHeader) + "\"bad\", 35, 0, 0, 20, 0, 5, 0, " + pair + "\r\n" + kSample2);
    Session run;
    std::vector<std::string> answers = Repeat("C", 200);
    answers.front() = "";
    EXPECT_EQ(run.Batch({}, answers), Outcome::Ended) << run.LastScreen();
    EXPECT_TRUE(run.AskedAnotherRun()) << run.LastScreen();
    ExpectClearMessages(run);
    const std::vector<std::string> lines = Lines(ReadFile(dir_ / "data.out"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[3].starts_with("bad, 35, 0, 0, 20, 0, 5, 0,")) << lines[3];
    EXPECT_EQ(lines[4], reference[4]);
  }
}

// The largest ID count: 32767 IDs before the nine numbers.
TEST_F(HostileInputTest, ThirtyTwoThousandIdFields) {
  const std::vector<std::string> reference = Reference();
  std::string ids;
  for (int i = 0; i < 32767; ++i) ids += "i,";
  WriteFile(dir_ / "data.inp", std::string(kHeader) + ids + " 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n");
  for (const char* typed : {"32767", "40000", "1e30"}) {
    SCOPED_TRACE(typed);
    Session run;
    Dialog setup;
    setup.idFields = typed;
    EXPECT_EQ(run.Batch(setup, {"", "N"}), Outcome::Ended) << run.LastScreen();
    EXPECT_EQ(run.state.batch.idFields, 32767);
    EXPECT_TRUE(run.TrapScreens().empty());
    const std::vector<std::string> lines = Lines(ReadFile(dir_ / "data.out"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[2].find("ID32766, ID32767, Sal, TP, "), std::string::npos);
    EXPECT_EQ(lines[3], ids + reference[3].substr(5));
  }
}

// A header count larger than the file: Input past end while the header is
// skipped, with both advice lines; nothing has been opened for output.
TEST_F(HostileInputTest, HeaderCountLargerThanTheFile) {
  WriteFile(dir_ / "data.inp", std::string(kHeader) + kSample);
  Session run;
  Dialog setup;
  setup.headerLines = "32767";
  EXPECT_EQ(run.Batch(setup, {"E"}), Outcome::Ended);
  const std::vector<ScreenModel> traps = run.TrapScreens();
  ASSERT_EQ(traps.size(), 1u);
  EXPECT_TRUE(traps[0].RowText(20).starts_with("    ERROR  62: Input past end of file "));
  EXPECT_TRUE(traps[0].RowText(21).starts_with("This may be due to blank lines at the end of DATA.INP"));
  EXPECT_TRUE(traps[0].RowText(22).starts_with("    or the wrong number of header lines listed for DATA.INP"));
  EXPECT_FALSE(fs::exists(dir_ / "data.out"));
}

// Negative and huge counts at the set-up prompts are clamped to 16 bits; a
// negative header count skips nothing, and an ID count below 1 is 0.
TEST_F(HostileInputTest, NegativeAndHugeCountsAtTheSetUpPrompts) {
  struct Case {
    const char* typed;
    std::int16_t headerLines;
    std::int16_t idFields;
    const char* confirmation;  // row 9
  } const cases[] = {
      {"-5", -5, 0, "    There will be-5 header lines in the input file. "},
      {"1e9", 32767, 32767, "    There will be 32767 header lines in the input file. "},
      {"-1e9", -32768, 0, "    There will be-32768 header lines in the input file. "},
      {"1e999", 32767, 32767, "    There will be 32767 header lines in the input file. "},
      {"-1e999", -32768, 0, "    There will be-32768 header lines in the input file. "},
      {"99999999999999999999999", 32767, 32767, "    There will be 32767 header lines in the input file. "},
      {"&HFFFFFFFF", 32767, 32767, "    There will be 32767 header lines in the input file. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Session run;
    for (const char* answer : {"data.inp", "", c.typed, c.typed, "", "", "Y"}) run.backend.AddAnswer(answer);
    RunBatchSetup(run.console, run.state.batch);
    EXPECT_EQ(run.state.batch.headerLines, c.headerLines);
    EXPECT_EQ(run.state.batch.idFields, c.idFields);
    EXPECT_EQ(run.console.Screen().RowText(9).substr(0, std::string(c.confirmation).size()), c.confirmation);
  }

  // A negative header count: no line is skipped, so the header line is read
  // as the first record, and the samples after it are computed as usual.
  const std::vector<std::string> reference = Reference();
  WriteFile(dir_ / "data.inp", std::string(kHeader) + kSample + kSample2);
  Session run;
  Dialog setup;
  setup.headerLines = "-32768";
  setup.idFields = "0";
  std::vector<std::string> answers = Repeat("C", 100);
  answers.front() = "";
  EXPECT_EQ(run.Batch(setup, answers), Outcome::Ended) << run.LastScreen();
  ExpectClearMessages(run);
  const std::vector<std::string> lines = Lines(ReadFile(dir_ / "data.out"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_TRUE(lines[2].starts_with("Sal, TP, TSi, ")) << lines[2];
}

// ------------------------------------------------------------ bad files

// Inputs and outputs that cannot be used: the trap names the fault, and its
// restart leads back to the options overview with every file closed.
TEST_F(HostileInputTest, FilesThatCannotBeUsed) {
  WriteFile(dir_ / "data.inp", std::string(kHeader) + kSample);
  fs::create_directory(dir_ / "dir.inp");
  fs::create_symlink("/dev/full", dir_ / "full.out");
  struct Case {
    const char* name;
    Dialog setup;
    std::vector<std::string> answers;  // after the dialog
    int code;
  } const cases[] = {
      {"input is a directory", Names("dir.inp", "x.out"), {""}, 75},
      {"output in a missing directory", Names("data.inp", "nodir/x.out"), {""}, 76},
      {"output is a directory", Names("data.inp", "dir.inp"), {""}, 75},
      {"disk full", Names("data.inp", "full.out"), {"", ""}, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session run;
    EXPECT_EQ(run.Batch(c.setup, c.answers), Outcome::Restarted) << run.LastScreen();
    EXPECT_EQ(run.TrapCodes(), std::vector<int>{c.code}) << run.LastScreen();
    EXPECT_EQ(run.backend.AnswersLeft(), 0u);
    EXPECT_FALSE(run.state.files.input || run.state.files.output);
  }
}

// A full disk is reported even when the run fails first for another reason:
// the trap writes out what is buffered before its question, and that write
// must not drop the lines silently. The disk is reported first; continuing
// then shows the fault that entered the trap.
TEST_F(HostileInputTest, FullDiskFoundWhileTheTrapWritesOutIsReported) {
  fs::create_symlink("/dev/full", dir_ / "full.out");
  WriteFile(dir_ / "data.inp", std::string(kHeader) + kSample + "\r\n");  // a blank line at the end: 62
  struct Case {
    const char* answer;
    Outcome outcome;
    std::vector<int> codes;
  } const cases[] = {
      {"", Outcome::Restarted, {61}},
      {"E", Outcome::Ended, {61}},
      // Continue: the disk, then the end of the input (the blank line writes
      // no line); closing the files finds the bytes kept since the first
      // failure still unwritable on the full disk.
      {"C", Outcome::Ended, {61, 62, 61}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Session run;
    Dialog setup;
    setup.output = "full.out";
    EXPECT_EQ(run.Batch(setup, {"", c.answer, c.answer, c.answer, "N"}), c.outcome) << run.LastScreen();
    EXPECT_EQ(run.TrapCodes(), c.codes) << run.LastScreen();
  }
}

// A disk that fills up during a run and has room again when the user
// continues: nothing is lost, every result line is written whole and in
// order. The disk is this process's file size limit (a write past it fails
// with EFBIG, a full disk, 61); the user frees space while the trap asks.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    Lift();
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  void Lift() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

// Answers like ScriptedBackend; at a trap that shows the full disk, space is
// freed first.
class SpaceReturnsBackend : public ScriptedBackend {
 public:
  explicit SpaceReturnsBackend(FileSizeLimit& limit) : limit_(limit) {}
  std::optional<std::string> EditLine(ScreenModel& screen) override {
    if (screen.RowText(20).starts_with("    ERROR  61: Disk full")) limit_.Lift();
    return ScriptedBackend::EditLine(screen);
  }

 private:
  FileSizeLimit& limit_;
};

TEST_F(HostileInputTest, FullDiskThenRoomAgainLosesNothing) {
  std::string file = kHeader;
  for (int i = 1; i <= 4000; ++i) file += "\"S" + std::to_string(i) + "\", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n";
  WriteFile(dir_ / "data.inp", file);
  Session reference;
  EXPECT_EQ(reference.Batch(Names("data.inp", "ref.out"), {"", "N"}), Outcome::Ended);
  const std::string expected = testing::MaskDate(ReadFile(dir_ / "ref.out"));
  ASSERT_GT(expected.size(), 2u * 256 * 1024);  // more than two buffers

  FileSizeLimit limit(300000);  // room for the first buffer, not the second
  SpaceReturnsBackend backend(limit);
  Console console(backend);
  ProgramState state;
  state.options.inputMode = "YES";
  for (const char* answer : {"data.inp", "", "", "", "", "", "Y", "", "C", "N"}) backend.AddAnswer(answer);
  const Outcome outcome = BatchRun::OutcomeOf([&] { RunStep(console, state, [&] { RunBatchBranch(console, state); }); });
  EXPECT_EQ(outcome, Outcome::Ended);
  std::vector<int> codes;
  for (const ScreenModel& screen : backend.Snapshots()) {
    if (screen.RowText(24).starts_with("Choose <enter> to restart")) codes.push_back(Session::TrapCode(screen));
  }
  EXPECT_EQ(codes, std::vector<int>{61});
  const std::string written = testing::MaskDate(ReadFile(dir_ / "data.out"));
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "the output differs from the run without a full disk";
}

// The trap of a full disk met while a record is written sees the run state
// holding that record, as a run that computes record after record would (the
// records are computed ahead on other threads): what the user does next
// (restart, then a single sample) starts from it.
class StateAtTrapBackend : public ScriptedBackend {
 public:
  explicit StateAtTrapBackend(const ProgramState& state) : state_(state) {}
  std::optional<std::string> EditLine(ScreenModel& screen) override {
    if (screen.RowText(20).starts_with("    ERROR  61: Disk full")) {
      // While a record's echo is written it is not yet counted as read (the
      // trap then tells how many are); while its results are, it is.
      const bool reading = screen.RowText(21).find("lines have been input") != std::string::npos;
      seenAtTrap = {state_.files.recordsRead + (reading ? 1 : 0), state_.conditions.sal, state_.given1};
    }
    return ScriptedBackend::EditLine(screen);
  }
  struct Seen {
    long long recordsRead = -1;  // the number of the record being written
    float sal = 0, given1 = 0;
  } seenAtTrap;

 private:
  const ProgramState& state_;
};

TEST_F(HostileInputTest, FullDiskTrapSeesTheRecordBeingWritten) {
  std::string file = kHeader;
  std::vector<std::string> salinities, alkalinities;
  for (int i = 1; i <= 4000; ++i) {
    salinities.push_back(std::to_string(30 + i / 1000) + "." + std::to_string(1000 + i % 1000).substr(1));
    alkalinities.push_back(std::to_string(2000 + i / 10) + "." + std::to_string(i % 10));
    file += "\"S" + std::to_string(i) + "\", " + salinities.back() + ", 0, 0, 20, 0, 5, 0, " + alkalinities.back() +
            ", 2100\r\n";
  }
  WriteFile(dir_ / "data.inp", file);
  FileSizeLimit limit(300000);
  ProgramState state;
  StateAtTrapBackend backend(state);
  Console console(backend);
  state.options.inputMode = "YES";
  for (const char* answer : {"data.inp", "", "", "", "", "", "Y", "", ""}) backend.AddAnswer(answer);
  EXPECT_EQ(BatchRun::OutcomeOf([&] { RunBatchBranch(console, state); }), Outcome::Restarted);
  const auto& seen = backend.seenAtTrap;
  ASSERT_GT(seen.recordsRead, 0);
  const std::size_t record = static_cast<std::size_t>(seen.recordsRead) - 1;
  ASSERT_LT(record, salinities.size());
  EXPECT_EQ(seen.sal, std::strtof(salinities[record].c_str(), nullptr)) << "record " << record + 1;
  EXPECT_EQ(seen.given1, std::strtof(alkalinities[record].c_str(), nullptr)) << "record " << record + 1;
}

}  // namespace
}  // namespace ventiq
