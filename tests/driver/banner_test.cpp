// The start-up banner.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"
#include "options/scripted_screen.h"

namespace ventiq {
namespace {

using testing::Row;
using testing::ScriptedConsole;

TEST(Banner, NamesTheProgramDrawsItInBlockLettersAndWaitsAtRow24) {
  ScriptedConsole s({"anything"});
  ShowBanner(s.console);
  ASSERT_EQ(s.backend.Snapshots().size(), 1u);
  const ScreenModel& screen = s.AtWait(0);

  const std::string title = screen.RowText(1);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(title.rfind("    Program VENTIQ, version 01.05", 0), 0u) << title;
  const std::string credit = Row(screen, 1) + " ";
  EXPECT_NE(credit.find("VENTIQ developers"), std::string::npos) << credit;
  EXPECT_EQ(credit.substr(credit.size() - 2), ". ");

  for (int row : {2, 3, 4, 5, 6, 14, 15, 16, 17, 18, 22, 23}) EXPECT_EQ(Row(screen, row), "") << row;

  for (int row = 7; row <= 13; ++row) {
    const std::string text = screen.RowText(row);
    // The index counts from 0, so below 73 means column 73 at most. A blank row gives npos and
    // fails too.
    EXPECT_EQ(text.find_last_not_of(' ') < 73, true) << "row " << row << " is wider than 73";
    const std::size_t lead = text.find_first_not_of(' ');
    EXPECT_GE(lead, 5u) << row;
    EXPECT_LE(lead, 7u) << row;
    // Left to right, every row meets the letters V, E, N, T, I, Q in this order,
    // each drawn with its own capital.
    std::string letters;
    // Blanks are skipped and repeats dropped, so both strokes of a letter count once even across a
    // gap: "V  V EEE" gives "VE".
    for (char c : text) {
      if (c != ' ' && (letters.empty() || letters.back() != c)) letters.push_back(c);
    }
    EXPECT_EQ(letters, "VENTIQ") << "row " << row;
  }

  EXPECT_EQ(Row(screen, 19), "    Lasciate ogni speranza, voi ch' entrate!");
  const std::string citation = screen.RowText(20);
  EXPECT_EQ(citation.find_first_not_of(' '), 37u);
  EXPECT_NE(citation.find("Inferno"), std::string::npos);
  EXPECT_NE(citation.find("iii"), std::string::npos);
  EXPECT_EQ(Row(screen, 21), "                                     sign on the entrance gates of hell");
  EXPECT_EQ(Row(screen, 24), "                        Hit <enter> to continue.");
  EXPECT_EQ(screen.Row(), 24);
  // The prompt starts at column 25 and has 24 characters; with one blank after it the cursor waits
  // at column 50.
  EXPECT_EQ(screen.Column(), 25 + 25);
}

TEST(Banner, ACommaInTheAnswerBringsRedoFromStart) {
  // The second, empty answer is used only if the first is refused, so no answers left proves that
  // the question was asked again.
  ScriptedConsole s({"a, b", ""});
  ShowBanner(s.console);
  EXPECT_EQ(s.backend.AnswersLeft(), 0u);
}

}  // namespace
}  // namespace ventiq
