// The one exception type for run errors. A run error carries the numeric code
// that the error trap reports (5 "Illegal function call", 6 "Overflow",
// 11 "Division by zero", 53 "File not found", 62 "Input past end of file", ...).
// It sits on the lowest floor, beside the store rule, so that every layer
// (engine, console, files and the modes above them) raises and catches the
// same type with the same codes.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace ventiq {

class RunError : public std::exception {
 public:
  explicit RunError(std::int16_t code) noexcept : code_(code) {}
  std::int16_t code() const noexcept { return code_; }
  const char* what() const noexcept override { return "VENTIQ run error"; }

 private:
  std::int16_t code_;
};

// Throws RunError(code). Out of line, so that the checks of hot arithmetic
// stay small.
[[noreturn]] void RaiseRunError(std::int16_t code);

// Codes of arithmetic and of the program itself.
inline constexpr std::int16_t kIllegalFunctionCall = 5;
inline constexpr std::int16_t kOverflow = 6;
inline constexpr std::int16_t kOutOfMemory = 7;
inline constexpr std::int16_t kDivisionByZero = 11;

// Codes of files and devices.
inline constexpr std::int16_t kDeviceTimeout = 24;
inline constexpr std::int16_t kBadFileNameOrNumber = 52;
inline constexpr std::int16_t kFileNotFound = 53;
inline constexpr std::int16_t kFileAlreadyOpen = 55;
inline constexpr std::int16_t kDeviceIoError = 57;
inline constexpr std::int16_t kDiskFull = 61;
inline constexpr std::int16_t kInputPastEndOfFile = 62;
inline constexpr std::int16_t kBadFileName = 64;
inline constexpr std::int16_t kTooManyFiles = 67;
inline constexpr std::int16_t kDeviceUnavailable = 68;
inline constexpr std::int16_t kPermissionDenied = 70;
inline constexpr std::int16_t kPathFileAccessError = 75;
inline constexpr std::int16_t kPathNotFound = 76;

// The message of an error code as the error trap shows it ("Division by
// zero "), ending in one blank; empty for unknown codes.
std::string_view ErrorMessageFor(std::int16_t code);

// The message with its code, for a line of text ("Division by zero (error
// 11)"); "run error N" for an unknown code.
std::string RunErrorText(std::int16_t code);

}  // namespace ventiq
