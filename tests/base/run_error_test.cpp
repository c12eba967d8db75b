// The texts of the run error codes: the error trap's messages, and the
// message with its code that the command line writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "base/run_error.h"

namespace ventiq {
namespace {

// Compares the trap's messages and the command line's one-line texts with fixed tables, and sweeps
// a range of codes to check the form and number of the messages.
TEST(ErrorMessageFor, TableTexts) {
  struct Case {
    std::int16_t code;
    std::string_view text;
  } const cases[] = {
      {1, "NEXT without FOR "},      {5, "Illegal function call "},  {6, "Overflow "},
      {11, "Division by zero "},     {52, "Bad filename or number "}, {53, "File not found "},
      {55, "File already open "},    {61, "Disk full "},               {62, "Input past end of file "},
      {75, "Path/File access error "}, {76, "Path not found "},        {88, "Database needs repair "},
      {0, ""},  {15, ""}, {60, ""}, {89, ""}, {-5, ""}, {32767, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorMessageFor(c.code), c.text) << c.code;

  int known = 0;
  for (std::int16_t code = -10; code <= 200; ++code) {
    const std::string_view text = ErrorMessageFor(code);
    // An empty text marks a code without a message; it must be skipped, since it would fail the
    // blank check below.
    if (text.empty()) continue;
    ++known;
    // Exactly one trailing blank is required, so both "Overflow" and "Overflow" with two blanks
    // fail.
    EXPECT_TRUE(text.ends_with(" ") && !text.ends_with("  ")) << code << " '" << text << "'";
  }
  // Catches a message added or lost within -10 to 200 even if the table above doesn't list its
  // code.
  EXPECT_EQ(known, 63);
}

// A code with no message, such as 15, falls back to "run error 15".
TEST(RunErrorText, MessageAndCodeInOneLine) {
  struct Case {
    std::int16_t code;
    std::string_view text;
  } const cases[] = {
      {kIllegalFunctionCall, "Illegal function call (error 5)"},
      {kOverflow, "Overflow (error 6)"},
      {kOutOfMemory, "Out of memory (error 7)"},
      {kDivisionByZero, "Division by zero (error 11)"},
      {kInputPastEndOfFile, "Input past end of file (error 62)"},
      {15, "run error 15"},
      {-3, "run error -3"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunErrorText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace ventiq
