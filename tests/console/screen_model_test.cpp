// Wrap and scroll of the 25 x 80 screen model.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace ventiq {
namespace {

// Exactly 80 characters, so writing it from column 1 fills the row and leaves the cursor at column
// 80 with the wrap still pending, not on the next row.
const std::string kFullRow(ScreenModel::kColumns, 'x');

// Fills rows 1..24 with "row N" so that scrolling shows which rows moved.
void NumberTextRows(ScreenModel& screen) {
  for (int row = 1; row <= ScreenModel::kTextAreaRows; ++row) {
    // Rows are addressed one by one because a line end on row 24 would scroll and lose "row 1".
    screen.MoveCursor(row, 1);
    screen.Write("row " + std::to_string(row));
  }
}

std::string Trimmed(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(ScreenModel, CharacterAfterColumn80ContinuesOnNextRow) {
  ScreenModel screen;
  screen.Write(kFullRow + "yz");
  EXPECT_EQ(screen.RowText(1), kFullRow);
  EXPECT_EQ(Trimmed(screen, 2), "yz");
  EXPECT_EQ(screen.Row(), 2);
  EXPECT_EQ(screen.Column(), 3);
}

TEST(ScreenModel, EightyCharactersThenLineEndAdvanceOneRow) {
  ScreenModel screen;
  screen.Write(kFullRow);
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Column(), 80);
  EXPECT_TRUE(screen.WrapPending());
  screen.LineEnd();
  EXPECT_EQ(screen.Row(), 2);
  EXPECT_EQ(screen.Column(), 1);
  screen.Write("next");
  EXPECT_EQ(Trimmed(screen, 2), "next");
}

TEST(ScreenModel, FullBottomRowScrollsOnlyWithTheNextCharacter) {
  ScreenModel screen;
  NumberTextRows(screen);
  screen.MoveCursor(24, 1);
  screen.Write(kFullRow);
  EXPECT_EQ(Trimmed(screen, 1), "row 1");
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Column(), 80);

  // The scroll comes before the character is placed: the full row moves up to 23 and "!" takes
  // column 1 of the emptied row 24.
  screen.Write("!");
  EXPECT_EQ(Trimmed(screen, 1), "row 2");
  EXPECT_EQ(screen.RowText(23), kFullRow);
  EXPECT_EQ(Trimmed(screen, 24), "!");
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Column(), 2);
}

TEST(ScreenModel, LineEndOnRow24ScrollsTextAreaAndLeavesRow25) {
  ScreenModel screen;
  NumberTextRows(screen);
  screen.MoveCursor(25, 1);
  screen.Write("status");
  screen.MoveCursor(24, 7);
  screen.LineEnd();
  EXPECT_EQ(Trimmed(screen, 1), "row 2");
  EXPECT_EQ(Trimmed(screen, 23), "row 24");
  EXPECT_EQ(Trimmed(screen, 24), "");
  EXPECT_EQ(Trimmed(screen, 25), "status");
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Column(), 1);
}

TEST(ScreenModel, LongTextWrapsAcrossRowsAndScrollsAsItGoes) {
  ScreenModel screen;
  screen.MoveCursor(23, 1);
  // 200 is 80 + 80 + 40: only the 161st character scrolls, once, which lifts the two full rows to
  // 22 and 23.
  screen.Write(std::string(200, 'a'));  // rows 23, 24 and 40 characters of a third row
  EXPECT_EQ(screen.RowText(22), std::string(80, 'a'));
  EXPECT_EQ(screen.RowText(23), std::string(80, 'a'));
  EXPECT_EQ(Trimmed(screen, 24), std::string(40, 'a'));
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Column(), 41);
}

TEST(ScreenModel, MoveCursorCancelsPendingWrap) {
  ScreenModel screen;
  screen.Write(kFullRow);
  // The cursor already stands at row 1, column 80, so this move changes nothing but the pending
  // wrap. If the wrap survived, "#" would land on row 2.
  screen.MoveCursor(1, 80);
  EXPECT_FALSE(screen.WrapPending());
  screen.Write("#");
  EXPECT_EQ(screen.RowText(1), std::string(79, 'x') + "#");
  EXPECT_EQ(screen.Row(), 1);
}

TEST(ScreenModel, TextHasAllRowsWithoutTrailingBlanksAndClearEmptiesIt) {
  ScreenModel screen;
  screen.MoveCursor(2, 5);
  screen.Write("ab  ");
  // One empty row, the text row without its two written blanks, and 23 empty rows make the 25 line
  // ends.
  std::string expected = "\n    ab\n" + std::string(23, '\n');
  EXPECT_EQ(screen.Text(), expected);

  screen.Clear();
  EXPECT_EQ(screen.Text(), std::string(25, '\n'));
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Column(), 1);
}

}  // namespace
}  // namespace ventiq
