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

}  // namespace
}  // namespace ventiq
