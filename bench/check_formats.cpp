// Exhaustive check of the fast paths of the number formats against their
// general paths, which every value can take, and of the free format against
// an independent reference:
//   - the free format (WriteFreeDigits), for every bit pattern of a single;
//   - the free format against the text written from the exact decimal value
//     of the single (tests/support/exact_decimal.h), on every stride-th
//     finite single;
//   - the number fields of the batch result line (#.####, ####.#, ##.####,
//     ##.##, ###.#), for every single below 2^24 in magnitude (the fast
//     path's range; beyond it both are the general path), and a grid of other
//     field shapes (0 to 9 integer positions, 0 to 7 decimals, with and
//     without a point) on every stride-th single.
// Prints each difference found (the first few) and their number; exit status
// 1 when there is one. Not a benchmark: ctest runs it under the label
// exhaustive (`make test-exhaustive`, and CI), and by hand after a change to
// decimal_expansion.cpp or picture.cpp (a few minutes on eight threads).
//
// Usage: check_formats [threads] [stride of the grid]
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "number_text/decimal_expansion.h"
#include "number_text/format.h"
#include "number_text/number_field.h"
#include "support/exact_decimal.h"

namespace {

using ventiq::PictureField;

constexpr std::uint64_t kSingles = 1ULL << 32;
constexpr std::uint32_t kTwoTo24Bits = 0x4B800000u;  // the bits of 2^24
constexpr int kShownDifferences = 20;

struct Tally {
  std::atomic<std::uint64_t> differences{0};
  std::mutex mutex;
  void Report(const char* what, float value, const std::string& fast, const std::string& general) {
    if (differences.fetch_add(1) >= kShownDifferences) return;
    const std::lock_guard lock(mutex);
    std::printf("DIFFERS %s %.9g (0x%08x): fast \"%s\" general \"%s\"\n", what, static_cast<double>(value),
                std::bit_cast<std::uint32_t>(value), fast.c_str(), general.c_str());
  }
};

PictureField NumericField(int integerPositions, int decimalPlaces, bool hasPoint) {
  PictureField field;
  field.integerPositions = integerPositions;
  field.decimalPlaces = hasPoint ? decimalPlaces : 0;
  field.hasPoint = hasPoint;
  return field;
}

void CheckFree(float value, Tally& tally) {
  char fast[32];
  char general[32];
  const char* fastEnd = ventiq::decimal::WriteFreeDigits(fast, value);
  const char* generalEnd = ventiq::decimal::WriteFreeDigitsGeneral(general, value);
  if (fastEnd - fast != generalEnd - general || std::memcmp(fast, general, static_cast<std::size_t>(fastEnd - fast)) != 0) {
    tally.Report("free", value, std::string(fast, static_cast<std::size_t>(fastEnd - fast)),
                 std::string(general, static_cast<std::size_t>(generalEnd - general)));
  }
}

void CheckFreeAgainstExact(float value, Tally& tally) {
  if (!std::isfinite(value)) return;
  char fast[32];
  const std::string text(fast, ventiq::decimal::WriteFreeDigits(fast, value));
  const std::string exact = ventiq::testing::FreeFormatReference(value);
  if (text != exact) tally.Report("free/exact", value, text, exact);
}

void CheckField(float value, const PictureField& field, const char* shape, Tally& tally, std::string& fast,
                std::string& general) {
  fast.clear();
  general.clear();
  ventiq::AppendNumberField(fast, static_cast<double>(value), field);
  ventiq::AppendNumberFieldGeneral(general, static_cast<double>(value), field);
  if (fast != general) tally.Report(shape, value, fast, general);
}

// Every bit pattern from first, step apart.
template <class Check>
void EveryPattern(unsigned threads, std::uint64_t step, Check check) {
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([=] {
      for (std::uint64_t bits = t * step; bits < kSingles; bits += threads * step) {
        check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 8;
  const std::uint64_t stride = argc > 2 ? static_cast<std::uint64_t>(std::atoll(argv[2])) : 101;
  Tally tally;

  EveryPattern(threads, 1, [&](float value) { CheckFree(value, tally); });
  std::printf("free format: every single checked\n");
  EveryPattern(threads, stride, [&](float value) { CheckFreeAgainstExact(value, tally); });
  std::printf("free format against the exact decimal: every %llu-th single checked\n",
              static_cast<unsigned long long>(stride));

  struct Shape {
    const char* name;
    PictureField field;
  };
  const Shape resultShapes[] = {
      {"#.####", NumericField(1, 4, true)}, {"####.#", NumericField(4, 1, true)},
      {"##.####", NumericField(2, 4, true)}, {"##.##", NumericField(2, 2, true)},
      {"###.#", NumericField(3, 1, true)},
  };
  for (const Shape& shape : resultShapes) {
    EveryPattern(threads, 1, [&](float value) {
      if ((std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu) >= kTwoTo24Bits) return;
      thread_local std::string fast, general;
      CheckField(value, shape.field, shape.name, tally, fast, general);
    });
    std::printf("field %s: every single below 2^24 checked\n", shape.name);
  }

  EveryPattern(threads, stride, [&](float value) {
    thread_local std::string fast, general;
    for (int integers = 0; integers <= 9; ++integers) {
      for (int decimals = 0; decimals <= 7; ++decimals) {
        for (const bool point : {false, true}) {
          if (!point && (decimals > 0 || integers == 0)) continue;
          CheckField(value, NumericField(integers, decimals, point), "grid", tally, fast, general);
        }
      }
    }
  });
  std::printf("field shapes: every %llu-th single checked\n", static_cast<unsigned long long>(stride));

  const std::uint64_t differences = tally.differences.load();
  std::printf("%llu differences\n", static_cast<unsigned long long>(differences));
  return differences == 0 ? 0 : 1;
}
