// The FieldScanner over arbitrary bytes, against a direct reading of the field
// rules on the whole text in memory. A sequence of text, number and header
// line reads, drawn from the input, runs on both until the end of the file;
// every field, every value and every run error must agree. (Fields that
// straddle a refill of the reader's 256 KiB buffer are covered by the hostile
// input tests: a case that size costs too many executions here.)
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "batch/batch_reader.h"
#include "base/run_error.h"
#include "number_text/format.h"
#include "fuzz_support.h"

namespace {

using ventiq::RunError;
using ventiq::fuzz::Input;

enum class Op { Text, Number, Line };

struct Outcome {
  std::string text;
  float number = 0;
  bool empty = false;  // an empty numeric field
  bool notNumber = false;  // a numeric field that is not wholly a number (number 0)
  int error = 0;  // run error code, 0 for none
  bool operator==(const Outcome&) const = default;
};

// The rules, read straight off the text.
class Reference {
 public:
  explicit Reference(std::string_view bytes) : b_(bytes) {}

  Outcome Run(Op op) {
    Outcome outcome;
    if (op == Op::Line) {
      if (i_ == b_.size()) return Error(62);
      while (i_ < b_.size() && !IsLineEnd(b_[i_])) ++i_;
      LineEnd();
      return outcome;
    }
    SkipBlanks();
    if (i_ == b_.size()) return Error(62);
    if (op == Op::Text) {
      if (b_[i_] == '"') {
        const std::size_t close = b_.find('"', i_ + 1);
        const std::size_t end = close == std::string_view::npos ? b_.size() : close;
        outcome.text = std::string(b_.substr(i_ + 1, end - i_ - 1));
        i_ = close == std::string_view::npos ? b_.size() : close + 1;
      } else {
        const std::size_t start = i_;
        while (i_ < b_.size() && !IsSeparator(b_[i_]) && !IsLineEnd(b_[i_])) ++i_;
        outcome.text = std::string(b_.substr(start, i_ - start));
        while (!outcome.text.empty() && IsBlank(outcome.text.back())) outcome.text.pop_back();
      }
      EndField();
      return outcome;
    }
    const std::size_t start = i_;
    while (i_ < b_.size() && !IsSeparator(b_[i_]) && !IsBlank(b_[i_]) && !IsLineEnd(b_[i_])) ++i_;
    const std::string_view field = b_.substr(start, std::min<std::size_t>(i_ - start, 128));
    EndField();
    if (field.empty()) {
      outcome.empty = true;
      return outcome;
    }
    // A number only when the number reader takes all of it; stored as the
    // nearest single; Overflow when that is infinite.
    std::size_t consumed = 0;
    const double read = ventiq::NumberFromText(field, &consumed);
    if (consumed != field.size()) {
      outcome.notNumber = true;
      return outcome;
    }
    const auto value = static_cast<float>(read);
    if (std::isinf(value)) return Error(6);
    outcome.number = value;
    return outcome;
  }

 private:
  static bool IsBlank(char c) { return c == ' '; }
  static bool IsSeparator(char c) { return c == ',' || c == '\t'; }
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
  static Outcome Error(int code) {
    Outcome outcome;
    outcome.error = code;
    return outcome;
  }
  void SkipBlanks() {
    while (i_ < b_.size() && IsBlank(b_[i_])) ++i_;
  }
  void LineEnd() {
    if (i_ < b_.size() && b_[i_] == '\r') {
      ++i_;
      if (i_ < b_.size() && b_[i_] == '\n') ++i_;
    } else if (i_ < b_.size() && b_[i_] == '\n') {
      ++i_;
    }
  }
  void EndField() {
    SkipBlanks();
    if (i_ < b_.size() && IsSeparator(b_[i_])) {
      ++i_;
    } else {
      LineEnd();
    }
  }

  std::string_view b_;
  std::size_t i_ = 0;
};

Outcome RunScanner(ventiq::InputFieldScanner& scanner, Op op) {
  Outcome outcome;
  try {
    switch (op) {
      case Op::Text: scanner.ReadText(outcome.text); break;
      case Op::Number: {
        const ventiq::NumberField field = scanner.ReadNumber();
        outcome.number = field.value;
        outcome.empty = field.empty;
        outcome.notNumber = !field.number;
        break;
      }
      case Op::Line: scanner.SkipLine(); break;
    }
  } catch (const RunError& error) {
    outcome.error = error.code();
  }
  return outcome;
}

std::string Describe(const Outcome& o) {
  return "{text \"" + o.text.substr(0, 80) + "\" number " + std::to_string(o.number) + (o.empty ? " empty" : "") +
         (o.notNumber ? " no number" : "") + " error " +
         std::to_string(o.error) + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  std::vector<Op> cycle(1 + input.Pick(16));
  for (Op& op : cycle) op = static_cast<Op>(input.Pick(3));
  const std::string bytes(input.Rest());

  const std::string path = ventiq::fuzz::WriteScratchFile("scanner.inp", bytes);
  std::string opened;
  const std::unique_ptr<ventiq::BatchInputFile> file = ventiq::BatchInputFile::Open(path, opened);
  ventiq::InputFieldScanner scanner(*file);
  Reference reference(bytes);

  // Every read that does not fail consumes at least one byte.
  for (std::size_t step = 0; step <= bytes.size() + 1; ++step) {
    const Op op = cycle[step % cycle.size()];
    const Outcome expected = reference.Run(op);
    const Outcome got = RunScanner(scanner, op);
    FUZZ_CHECK(got == expected, "read " + std::to_string(step) + " (op " + std::to_string(static_cast<int>(op)) +
                                    "): scanner " + Describe(got) + ", rules " + Describe(expected));
    FUZZ_CHECK(got.error == 0 || got.error == 6 || got.error == 62, Describe(got));
    if (got.error == 62) {
      FUZZ_CHECK(file->AtEnd(), "error 62 before the end of the file");
      return 0;
    }
  }
  FUZZ_CHECK(false, "reads went on past the end of the file");
  return 0;
}
