// A reference for the free format of a single, written from the exact decimal
// value of the single and nothing of the formatter: a finite single is
// m * 2^e with an integer m below 2^24, so it is the integer m * 2^e (e >= 0)
// or m * 5^-e * 10^e (e < 0), formed here in base 10^9 limbs. Its digits are
// rounded half away from zero to 7 significant digits, trailing zeros
// dropped, and laid out as the free format lays them out: fixed notation when
// the last kept digit stands at 10^-7 or above and there are at most 7
// integer digits (no 0 before the point of a value below 1), else the first
// digit, a point and the others when there are any, E, the sign and at least
// two exponent digits. Slow (a few hundred multiplications a value) but
// plain: for the tests and bench/check_formats.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ventiq::testing {

// The decimal digits of the exact value of a positive finite single, and the
// place of the last one: value = digits * 10^lastPlace.
struct ExactDigits {
  std::string digits;
  int lastPlace = 0;
};

inline ExactDigits ExactDecimalOf(float value) {
  int e = 0;
  const float fraction = std::frexp(value, &e);  // value = fraction * 2^e, fraction in [0.5, 1)
  auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  e -= 24;
  if (e < -149) {  // subnormal: m carries fewer bits
    m >>= (-149 - e);
    e = -149;
  }
  // The integer m times 2^e (e >= 0) or 5^-e (e < 0), little-endian in base 10^9.
  constexpr std::uint64_t kBase = 1000000000;
  std::vector<std::uint64_t> limbs{m % kBase, m / kBase};
  const std::uint64_t factor = e >= 0 ? 2 : 5;
  for (int i = 0; i < (e >= 0 ? e : -e); ++i) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = product % kBase;
      carry = product / kBase;
    }
    if (carry != 0) limbs.push_back(carry);
  }
  while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
  ExactDigits exact;
  exact.digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    exact.digits += std::string(9 - part.size(), '0') + part;
  }
  exact.lastPlace = e >= 0 ? 0 : e;
  return exact;
}

// The free-format text of a single without the blanks around it ("-3.5",
// ".25", "1.5E+08"); finite values only.
inline std::string FreeFormatReference(float value) {
  if (value == 0) return "0";
  const std::string sign = value < 0 ? "-" : "";
  ExactDigits exact = ExactDecimalOf(std::fabs(value));
  std::string digits = exact.digits;
  // The place of the first digit.
  int exponent = exact.lastPlace + static_cast<int>(digits.size()) - 1;
  if (digits.size() > 7) {
    const bool up = digits[7] >= '5';
    digits.resize(7);
    if (up) {
      int i = 6;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());
  const int lastPlace = exponent - count + 1;
  if (lastPlace >= -7 && exponent <= 6) {
    if (exponent < 0) return sign + "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    if (count <= exponent + 1) return sign + digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
    return sign + digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  std::string text = sign + digits.substr(0, 1);
  if (count > 1) text += "." + digits.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text += exponent < 0 ? "E-" : "E+";
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

}  // namespace ventiq::testing
