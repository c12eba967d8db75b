// The terminal backend refuses terminals it cannot drive, so that the program
// falls back to plain mode with the refusal as its one-line note.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/backends.h"

namespace ventiq {
namespace {

// Sets TERM for one test and puts the old value back.
class ScopedTerm {
 public:
  explicit ScopedTerm(const char* value) {
    if (const char* old = std::getenv("TERM")) old_ = old;
    ::setenv("TERM", value, 1);
  }
  ~ScopedTerm() {
    if (old_) ::setenv("TERM", old_->c_str(), 1);
    else ::unsetenv("TERM");
  }
  ScopedTerm(const ScopedTerm&) = delete;
  ScopedTerm& operator=(const ScopedTerm&) = delete;

 private:
  std::optional<std::string> old_;
};

std::string RefusalFor(const char* term) {
  ScopedTerm scoped(term);
  try {
    TerminalBackend backend;
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "(accepted)";
}

TEST(TerminalBackend, RefusesTerminalsWithoutCursorAddressingAndUnknownOnes) {
  // dumb: carriage return, line feed and bell only, no cup.
  EXPECT_EQ(RefusalFor("dumb"), "the terminal (TERM=dumb) cannot move the cursor");
  EXPECT_EQ(RefusalFor("no-such-terminal-type"), "the terminal cannot be used (check TERM)");
}

}  // namespace
}  // namespace ventiq
