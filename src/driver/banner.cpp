// The start-up banner: program name and version, the name in block letters and
// the quotation, then a wait for Enter.
#include <array>
#include <string_view>

#include "base/version.h"
#include "console/console.h"
#include "driver/driver.h"

namespace ventiq {
namespace {

constexpr std::string_view kTitleLine =
    "    Program VENTIQ, version " VENTIQ_VERSION_TEXT ", written by the VENTIQ developers. ";

// VENTIQ seven rows high, each letter drawn with its own capital. Every row is
// 73 characters; the left margin is 5 blanks, 6 and 7 where the V narrows.
constexpr std::array<std::string_view, 7> kBlockLetters = {
    "     VV   VV    EEEEEEE    NN    NN    TTTTTTTT    IIIIII     QQQQQQ     ",
    "     VV   VV    EE         NNN   NN       TT         II      QQ    QQ    ",
    "     VV   VV    EE         NNNN  NN       TT         II      QQ    QQ    ",
    "     VV   VV    EEEEEE     NN NN NN       TT         II      QQ    QQ    ",
    "      VV VV     EE         NN  NNNN       TT         II      QQ  Q QQ    ",
    "      VV VV     EE         NN   NNN       TT         II      QQ   QQ     ",
    "       VVV      EEEEEEE    NN    NN       TT       IIIIII     QQQQ QQ    ",
};

constexpr bool AllRowsHaveWidth(std::size_t width) {
  for (std::string_view row : kBlockLetters) {
    if (row.size() != width) return false;
  }
  return true;
}
static_assert(AllRowsHaveWidth(73));

constexpr std::string_view kQuotation = "    Lasciate ogni speranza, voi ch' entrate! ";
constexpr std::string_view kCitation = "Dante, Inferno, iii, 9 ";
constexpr std::string_view kInscription = "sign on the entrance gates of hell ";
constexpr int kQuotationIndent = 37;

void EmptyLines(Console& console, int count) {
  for (int i = 0; i < count; ++i) console.LineEnd();
}

}  // namespace

void ShowBanner(Console& console) {
  console.ClearScreen();
  PrintText(console, kTitleLine, Ending::LineEnd);  // row 1
  EmptyLines(console, 5);                           // rows 2 to 6
  for (std::string_view row : kBlockLetters) {      // rows 7 to 13
    PrintText(console, row, Ending::LineEnd);
  }
  EmptyLines(console, 5);  // rows 14 to 18
  PrintText(console, kQuotation, Ending::LineEnd);  // row 19
  PrintText(console, Blanks(kQuotationIndent));
  PrintText(console, kCitation, Ending::LineEnd);  // row 20
  PrintText(console, Blanks(kQuotationIndent));
  PrintText(console, kInscription, Ending::LineEnd);  // row 21
  console.DiscardPendingKeys();
  console.MoveCursor(24, 25);
  (void)console.ReadLine("Hit <enter> to continue. ");
}

}  // namespace ventiq
