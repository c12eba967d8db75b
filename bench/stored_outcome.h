// What the checkers of bench/ compare for one argument: the stored single,
// or the run error raised instead.
#pragma once

#include <bit>
#include <cstdint>

#include "base/run_error.h"
#include "chemistry/single.h"

// The bits of the stored single, or the code of the fault as a negative number.
inline std::int64_t Outcome(auto form) {
  try {
    const ventiq::chem::Single s = form();
    return std::bit_cast<std::uint32_t>(s.value());
  } catch (const ventiq::RunError& e) {
    return -static_cast<std::int64_t>(e.code());
  }
}
