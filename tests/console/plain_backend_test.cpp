// Plain mode: the screen dump before every answer, and answers as lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/backends.h"
#include "console/console.h"

namespace ventiq {
namespace {

// The 25 rows of a dump: the given rows from the top, the rest empty.
std::string Dump(std::initializer_list<std::string> rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  text += std::string(25 - rows.size(), '\n');
  return text + "=== VENTIQ awaits input ===\n";
}

TEST(PlainBackend, WritesTheScreenAndSeparatorBeforeEachAnswerAndTypesTheAnswer) {
  std::istringstream in("first\r\n  second  \n");
  std::ostringstream out;
  PlainBackend backend(in, out);
  Console console(backend);

  PrintText(console, "    Banner   ", Ending::LineEnd);
  EXPECT_EQ(console.ReadLine("One: "), "first");
  console.DiscardPendingKeys();  // drops nothing: the next line is still the next answer
  console.Pause(3);              // neither waits nor reads
  EXPECT_EQ(console.ReadLine("Two: "), "second");
  EXPECT_THROW(console.ReadLine("Three: "), InputExhausted);
  console.Finish();

  EXPECT_EQ(out.str(), Dump({"    Banner", "One:"}) +                                        //
                           Dump({"    Banner", "One: first", "Two:"}) +                      //
                           Dump({"    Banner", "One: first", "Two:   second", "Three:"}));
}

TEST(PlainBackend, LastLineWithoutLineEndIsStillAnAnswerAndLongLinesAreCut) {
  std::istringstream in(std::string(300, '7') + "\nlast");
  std::ostringstream out;
  PlainBackend backend(in, out);
  Console console(backend);
  EXPECT_EQ(console.ReadWholeLine(), std::string(kLongestLine, '7'));
  EXPECT_EQ(console.ReadWholeLine(), "last");
  EXPECT_THROW(console.ReadWholeLine(), InputExhausted);
}

TEST(PlainBackend, DumpsAreFreeOfEscapeCodesAndBells) {
  std::istringstream in("x\n");
  std::ostringstream out;
  PlainBackend backend(in, out);
  Console console(backend);
  console.Beep();
  console.MoveCursor(24, 1);
  console.ReadLine("Last row: ");
  const std::string text = out.str();
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.find('\a'), std::string::npos);
  EXPECT_EQ(text, Dump({"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                        "Last row:"}));
}

// Text taken from files reaches the screen as it is (an ID with ESC, BEL, CR);
// the dump shows each such cell as the terminal does, so no control sequence
// ever reaches standard output. Row 1 holds every byte value once.
TEST(PlainBackend, DumpsShowControlCharactersAsBlanksAndOtherBytesAsQuestionMarks) {
  std::istringstream in("x\n");
  std::ostringstream out;
  PlainBackend backend(in, out);
  Console console(backend);
  std::string everyByte;
  for (int code = 0; code < 256; ++code) everyByte.push_back(static_cast<char>(code));
  console.MoveCursor(1, 1);
  PrintText(console, everyByte.substr(0, 80));  // controls 0-31, then ' ' to 'O'
  console.MoveCursor(2, 1);
  PrintText(console, everyByte.substr(80, 80));  // 'P' to DEL, then 0x80-0x9f
  console.MoveCursor(3, 1);
  PrintText(console, "ID\x1b[2J\a\rB\xc3\xa9\x1b");  // a trailing control is a trailing blank
  console.MoveCursor(4, 1);
  console.ReadLine("Next: ");

  std::string printable;
  for (int code = 0x20; code < 0x7f; ++code) printable.push_back(static_cast<char>(code));
  const std::string row1 = std::string(32, ' ') + printable.substr(0, 48);
  const std::string row2 = printable.substr(48) + " " + std::string(32, '?');
  EXPECT_EQ(out.str(), Dump({row1, row2, "ID [2J  B??", "Next:"}));
}

}  // namespace
}  // namespace ventiq
