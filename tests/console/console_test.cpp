// Line entry, integer entry, tabulation and the channel operations, on the
// scripted backend.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scripted_backend.h"
#include "base/run_error.h"
#include "console/console.h"

namespace ventiq {
namespace {

std::string Trimmed(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// ---- ReadLine: the quote and comma rules ----------------------------------

struct FieldCase {
  const char* typed;
  std::optional<std::string> field;  // nothing: refused with "Redo from start"
};

const FieldCase kFieldCases[] = {
    {"hello", "hello"},
    {"   y  ", "y"},             // outer blanks dropped, so menu letters are recognised
    {"\t\tE", "E"},              // tabs before the field too
    {"MiXed Case", "MiXed Case"},
    {"", ""},
    {"     ", ""},
    {"two,words", std::nullopt},
    {"trailing,", std::nullopt},  // a comma is not a blank
    {",", std::nullopt},
    {"\"two,words\"", "two,words"},
    {"  \" kept blanks \"  ", " kept blanks "},
    {"\"unclosed, to the end", "unclosed, to the end"},
    {"\"quoted\" more", std::nullopt},
    {"\"quoted\",", std::nullopt},
    {"say \"hi\"", "say \"hi\""},  // a quote inside an unquoted field is plain text
};

class ReadLineField : public testing::TestWithParam<FieldCase> {};

TEST_P(ReadLineField, GivesTheFieldOrRefuses) {
  const FieldCase& c = GetParam();
  ScriptedBackend backend({c.typed, "after"});
  Console console(backend);
  const std::string result = console.ReadLine("? ");
  if (c.field) {
    EXPECT_EQ(result, *c.field);
    EXPECT_EQ(backend.AnswersLeft(), 1u);
  } else {
    EXPECT_EQ(result, "after");
    EXPECT_EQ(Trimmed(console.Screen(), 2), "Redo from start");
  }
}

INSTANTIATE_TEST_SUITE_P(QuoteAndCommaRules, ReadLineField, testing::ValuesIn(kFieldCases));

TEST(ReadLine, RefusalWritesRedoFromStartBelowTheEntryThenThePromptAgain) {
  ScriptedBackend backend({"a,b", "ok"});
  Console console(backend);
  console.MoveCursor(5, 3);
  EXPECT_EQ(console.ReadLine("Name: "), "ok");

  const ScreenModel& screen = console.Screen();
  EXPECT_EQ(Trimmed(screen, 5), "  Name: a,b");
  EXPECT_EQ(Trimmed(screen, 6), "Redo from start");
  EXPECT_EQ(Trimmed(screen, 7), "Name: ok");
  EXPECT_EQ(screen.Row(), 8);
  EXPECT_EQ(screen.Column(), 1);

  // The screen each time an answer was due: before the answer is typed.
  ASSERT_EQ(backend.Snapshots().size(), 2u);
  EXPECT_EQ(Trimmed(backend.Snapshots()[0], 5), "  Name:");
  EXPECT_EQ(backend.Snapshots()[0].Column(), 9);
  EXPECT_EQ(Trimmed(backend.Snapshots()[1], 7), "Name:");
}

// A question asked again on the same row (the error trap's prompt on row 24,
// the confirmation of the batch set-up) shows a blank field, not the remains
// of the answer before; and every Enter on the bottom row, empty entries
// included, moves the screen up one row once more output follows.
TEST(ReadLine, EntryFieldShowsOnlyWhatIsTyped) {
  ScriptedBackend backend({"an old answer", "x", "", ""});
  Console console(backend);
  for (int i = 0; i < 2; ++i) {
    console.MoveCursor(24, 1);
    console.ReadLine("Choose: ");
  }
  EXPECT_EQ(Trimmed(backend.Snapshots()[1], 24), "Choose:");
  EXPECT_EQ(Trimmed(console.Screen(), 24), "Choose: x");

  console.ReadWholeLine();
  console.ReadWholeLine();
  console.Write("next");
  EXPECT_EQ(Trimmed(console.Screen(), 21), "Choose: x");
  EXPECT_EQ(Trimmed(console.Screen(), 22), "");
  EXPECT_EQ(Trimmed(console.Screen(), 23), "");
  EXPECT_EQ(Trimmed(console.Screen(), 24), "next");
}

TEST(ReadLine, RefusalOnTheBottomRowScrollsTheTextArea) {
  ScriptedBackend backend({"x,y", ""});
  Console console(backend);
  console.MoveCursor(1, 1);
  console.Write("top line");
  console.MoveCursor(24, 25);
  EXPECT_EQ(console.ReadLine("Hit <enter> to continue. "), "");

  // Two scrolls: the refused entry's Enter (when the message follows it) and
  // the line end after the message. The accepted entry's Enter on row 24 does
  // not scroll until something is written after it.
  const ScreenModel& screen = console.Screen();
  const std::string prompt = std::string(24, ' ') + "Hit <enter> to continue.";
  EXPECT_EQ(Trimmed(screen, 22), prompt + " x,y");
  EXPECT_EQ(Trimmed(screen, 23), "Redo from start");
  EXPECT_EQ(Trimmed(screen, 24), "Hit <enter> to continue.");
  EXPECT_EQ(Trimmed(screen, 1), "");  // "top line" scrolled away
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Column(), 1);
  console.Write("next");
  EXPECT_EQ(Trimmed(screen, 23), "Hit <enter> to continue.");
  EXPECT_EQ(Trimmed(screen, 24), "next");
}

TEST(ReadLine, EndOfAnswersThrowsInputExhausted) {
  ScriptedBackend backend;
  Console console(backend);
  EXPECT_THROW(console.ReadLine("? "), InputExhausted);
  EXPECT_THROW(console.ReadInteger("? "), InputExhausted);
  EXPECT_THROW(console.ReadWholeLine(), InputExhausted);
}

TEST(ReadWholeLine, KeepsCommasQuotesAndBlanksWithoutPrompt) {
  ScriptedBackend backend({"  Header, \"with\" quotes  "});
  Console console(backend);
  console.MoveCursor(3, 1);
  EXPECT_EQ(console.ReadWholeLine(), "  Header, \"with\" quotes  ");
  EXPECT_EQ(console.Screen().Row(), 4);
  EXPECT_EQ(Trimmed(console.Screen(), 3), "  Header, \"with\" quotes");
}

// ---- ReadInteger ----------------------------------------------------------

enum class Refusal { None, RedoFromStart, Overflow };

struct IntegerCase {
  const char* typed;
  std::int16_t value;  // when not refused
  Refusal refusal;
};

const IntegerCase kIntegerCases[] = {
    {"12", 12, Refusal::None},
    {"  12  ", 12, Refusal::None},
    {"", 0, Refusal::None},
    {"   ", 0, Refusal::None},
    {"2.6", 3, Refusal::None},
    {"2.5", 2, Refusal::None},  // halves to the even neighbour
    {"3.5", 4, Refusal::None},
    {"-2.5", -2, Refusal::None},
    {"1 2", 12, Refusal::None},  // blanks inside a number are ignored
    {"&H1F", 31, Refusal::None},
    {"32767", 32767, Refusal::None},
    {"32767.4", 32767, Refusal::None},
    {"-32768", -32768, Refusal::None},
    {"-32768.5", -32768, Refusal::None},  // the even neighbour is inside the range
    {"32767.5", 0, Refusal::Overflow},
    {"32768", 0, Refusal::Overflow},
    {"-32769", 0, Refusal::Overflow},
    {"1E9", 0, Refusal::Overflow},
    {"x", 0, Refusal::RedoFromStart},
    {"12abc", 0, Refusal::RedoFromStart},
    {"12,3", 0, Refusal::RedoFromStart},
    {"\"12\"", 0, Refusal::RedoFromStart},
};

class ReadIntegerEntry : public testing::TestWithParam<IntegerCase> {};

TEST_P(ReadIntegerEntry, GivesTheRoundedNumberOrRefuses) {
  const IntegerCase& c = GetParam();
  ScriptedBackend backend({c.typed, "7"});
  Console console(backend);
  const std::int16_t value = console.ReadInteger("(#): ");
  const ScreenModel& screen = console.Screen();
  switch (c.refusal) {
    case Refusal::None:
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(screen.Row(), 2);
      break;
    case Refusal::RedoFromStart:
      EXPECT_EQ(value, 7);
      EXPECT_EQ(Trimmed(screen, 2), "Redo from start");
      EXPECT_EQ(Trimmed(screen, 3), "(#): 7");
      break;
    case Refusal::Overflow:
      EXPECT_EQ(value, 7);
      EXPECT_EQ(Trimmed(screen, 2), "Overflow");
      EXPECT_EQ(Trimmed(screen, 3), "Redo from start");
      EXPECT_EQ(Trimmed(screen, 4), "(#): 7");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, ReadIntegerEntry, testing::ValuesIn(kIntegerCases));

TEST(ReadInteger, OverflowThenRedoFromStartThenPromptOnConsecutiveRows) {
  ScriptedBackend backend({"99999", "x", "4"});
  Console console(backend);
  console.MoveCursor(10, 5);
  EXPECT_EQ(console.ReadInteger("Choose one of the following (1): "), 4);
  const ScreenModel& screen = console.Screen();
  EXPECT_EQ(Trimmed(screen, 10), "    Choose one of the following (1): 99999");
  EXPECT_EQ(Trimmed(screen, 11), "Overflow");
  EXPECT_EQ(Trimmed(screen, 12), "Redo from start");
  EXPECT_EQ(Trimmed(screen, 13), "Choose one of the following (1): x");
  EXPECT_EQ(Trimmed(screen, 14), "Redo from start");
  EXPECT_EQ(Trimmed(screen, 15), "Choose one of the following (1): 4");
  EXPECT_EQ(screen.Row(), 16);
}

// ---- Cursor control and tabulation ----------------------------------------

struct TabCase {
  int startColumn;  // 81: 80 characters written, wrap pending
  int target;
  int rowsAdvanced;
  int blanksBefore;  // blanks written on the new position's row before the target
};

const TabCase kTabCases[] = {
    {1, 10, 0, 9},
    {5, 10, 0, 5},
    {10, 10, 1, 9},   // already at the column: line end first
    {30, 10, 1, 9},
    {1, 1, 1, 0},
    {81, 5, 1, 4},    // a full row: the deferred wrap and the line end advance one row together
};

class TabToColumn : public testing::TestWithParam<TabCase> {};

TEST_P(TabToColumn, MovesToTheColumnOfThisOrTheNextRow) {
  const TabCase& c = GetParam();
  ScriptedBackend backend;
  Console console(backend);
  console.MoveCursor(3, 1);
  console.Write(std::string(static_cast<std::size_t>(c.startColumn - 1), 'a'));
  console.TabTo(static_cast<std::int16_t>(c.target));
  console.Write("|");
  const int row = 3 + c.rowsAdvanced;
  EXPECT_EQ(console.CursorRow(), row);
  const std::string expectedRow =
      c.rowsAdvanced == 0 ? std::string(static_cast<std::size_t>(c.startColumn - 1), 'a') +
                                std::string(static_cast<std::size_t>(c.target - c.startColumn), ' ') + "|"
                          : std::string(static_cast<std::size_t>(c.blanksBefore), ' ') + "|";
  EXPECT_EQ(Trimmed(console.Screen(), row), expectedRow);
}

INSTANTIATE_TEST_SUITE_P(Columns, TabToColumn, testing::ValuesIn(kTabCases));

TEST(Console, CursorControlOutsideTheScreenIsAnIllegalFunctionCall) {
  ScriptedBackend backend;
  Console console(backend);
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      console.MoveCursor(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
      ADD_FAILURE() << "MoveCursor(" << row << ", " << column << ") accepted";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code(), kIllegalFunctionCall);
    }
  }
  console.MoveCursor(25, 80);
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.CursorColumn(), 80);
}

TEST(Console, BeepRingsWithoutMovingTheCursorAndPauseConsumesNoAnswer) {
  ScriptedBackend backend({"answer"});
  Console console(backend);
  console.MoveCursor(4, 9);
  console.Beep();
  console.Pause(3);
  console.DiscardPendingKeys();
  EXPECT_EQ(backend.BellCount(), 1);
  EXPECT_EQ(backend.Pauses(), std::vector<int>{3});
  EXPECT_EQ(console.CursorRow(), 4);
  EXPECT_EQ(console.CursorColumn(), 9);
  EXPECT_EQ(console.ReadLine(""), "answer");
}

// ---- Output operations on a channel ---------------------------------------

// A file-like channel: CR LF line ends, nothing else added.
class StringChannel : public Channel {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  void LineEnd() override { text_.append("\r\n"); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

TEST(ChannelOutput, PiecesFollowEachOtherAndOnlyRequestedLineEndsAreWritten) {
  StringChannel file;
  PrintText(file, "pH");
  PrintNumber(file, 7.9f);
  PrintNumber(file, std::int16_t{-3}, Ending::LineEnd);
  PrintUsing(file, " #.####, ####.#, ", {7.9f, 600.04f}, Ending::LineEnd);
  PrintText(file, Blanks(3) + "|", Ending::LineEnd);
  EXPECT_EQ(file.Text(), "pH 7.9 -3 \r\n 7.9000,  600.0, \r\n   |\r\n");
  EXPECT_EQ(Blanks(0), "");
  EXPECT_EQ(Blanks(-2), "");
}

TEST(ChannelOutput, OnTheScreenALineEndMovesToTheNextRow) {
  ScriptedBackend backend;
  Console console(backend);
  PrintUsing(console, "    Choose one of the following (#): ", {std::int16_t{3}}, Ending::LineEnd);
  PrintNumber(console, 17.0f);
  EXPECT_EQ(Trimmed(console.Screen(), 1), "    Choose one of the following (3):");
  EXPECT_EQ(Trimmed(console.Screen(), 2), " 17");
  EXPECT_EQ(console.CursorColumn(), 5);
  console.ClearScreen();
  EXPECT_EQ(console.Screen().Text(), std::string(25, '\n'));
  EXPECT_EQ(console.CursorRow(), 1);
}

}  // namespace
}  // namespace ventiq
