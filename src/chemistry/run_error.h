// The one exception type for run errors. A run error carries the numeric code
// that the error trap reports (5 "Illegal function call", 6 "Overflow",
// 11 "Division by zero", 53 "File not found", 62 "Input past end of file", ...).
// It lives with the chemistry engine so that the engine depends on nothing
// outside itself; every other subsystem raises and catches the same type.
#pragma once

#include <cstdint>
#include <exception>

namespace ventiq {

class RunError : public std::exception {
 public:
  explicit RunError(std::int16_t code) noexcept : code_(code) {}
  std::int16_t code() const noexcept { return code_; }
  const char* what() const noexcept override { return "VENTIQ run error"; }

 private:
  std::int16_t code_;
};

// Codes raised by the engine and the console layer.
inline constexpr std::int16_t kIllegalFunctionCall = 5;
inline constexpr std::int16_t kOverflow = 6;
inline constexpr std::int16_t kDivisionByZero = 11;

}  // namespace ventiq
