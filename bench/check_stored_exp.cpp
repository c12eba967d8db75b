// Check of StoredExp against the plain store of the library's exp,
// Single(Exp(x)) (which is StoreSingle(std::exp(x)) with the faults of the
// engine): the stored single, or the code of the fault, must be the same for
//   1. random doubles spread evenly over -100 to 100, the range of the
//      exponents the fits form and beyond it on both sides;
//   2. random doubles of every size from 2^-60 to 100, either sign (the small
//      exponents of the pressure factors and the vapour-pressure correction);
//   3. every single from -100 to 100 and the doubles on either side of it;
//   4. the doubles nearest to ln m, and two on either side, for every midpoint
//      m between two normal singles: the x whose e^x is hardest to round;
//   5. every exponent that ComputeConstants forms on generated samples (the
//      ranges of bench/gen_ocean_input.awk and bench/gen_mixed_input.awk,
//      with the extreme values of the latter) for every constants choice,
//      bisulfate and fluoride choice: the engine's own calls of StoredExp
//      are taken over at link time (--wrap, bench/CMakeLists.txt) and each
//      one is compared on the spot;
//   6. a list of x beyond the fast range: overflow, subnormal results, zero,
//      the infinities and NaN.
// Prints how many x each part compared and the differences (at most 20
// shown). Not a benchmark: ctest runs it under the label exhaustive (`make
// test-exhaustive`, and CI; with fewer random x), and by hand after a change
// to exponential.cpp, powers_of_two.h or the C library (two to six minutes on
// eight threads, by the load of the machine).
//
// Usage: check_stored_exp [threads] [random x per part, in millions]
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

#include "chemistry/chemistry.h"
#include "chemistry/fits.h"
#include "stored_outcome.h"

namespace ventiq::chem {
// The engine's StoredExp, and the stand-in that the linker puts in its place
// for every call from the engine's own objects (GNU ld --wrap).
Single RealStoredExp(Wide x) __asm__("__real__ZN6ventiq4chem9StoredExpENS0_4WideE");
Single WrappedStoredExp(Wide x) __asm__("__wrap__ZN6ventiq4chem9StoredExpENS0_4WideE");
}  // namespace ventiq::chem

namespace {

using ventiq::RunError;
using ventiq::chem::Exp;
using ventiq::chem::RealStoredExp;
using ventiq::chem::Single;
using ventiq::chem::Wide;

constexpr double kRangeEnd = 100.0;
constexpr int kShown = 20;

std::atomic<std::uint64_t> gDifferences{0};

// Compares the two at x; true when they agree.
bool Agrees(double x) {
  const std::int64_t fast = Outcome([x] { return RealStoredExp(Wide(x)); });
  const std::int64_t plain = Outcome([x] { return Single(Exp(Wide(x))); });
  if (fast == plain) return true;
  if (gDifferences++ < kShown) {
    std::printf("x %a: %lld, exp gives %lld\n", x, static_cast<long long>(fast),
                static_cast<long long>(plain));
  }
  return false;
}

// A small, fast generator of 64 random bits (splitmix64).
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1p-53; }  // [0, 1)
};

// Runs part(first, step) on each thread, thread t taking the indices t, t +
// threads, ...; returns the number of x the part compared.
std::uint64_t OnThreads(unsigned threads, auto part) {
  std::atomic<std::uint64_t> compared{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] { compared += part(t, threads); });
  }
  for (std::thread& thread : pool) thread.join();
  return compared.load();
}

void Report(std::string_view part, std::uint64_t compared) {
  std::printf("%-52.*s %14llu x, %llu differences so far\n", static_cast<int>(part.size()), part.data(),
              static_cast<unsigned long long>(compared),
              static_cast<unsigned long long>(gDifferences.load()));
  std::fflush(stdout);
}

std::uint64_t EvenlySpread(unsigned threads, std::uint64_t count) {
  return OnThreads(threads, [count](unsigned first, unsigned step) {
    Random random{0x5eed0001ULL + first};
    std::uint64_t n = 0;
    for (std::uint64_t i = first; i < count; i += step, ++n) {
      Agrees(-kRangeEnd * 1.25 + 2.5 * kRangeEnd * random.Uniform());
    }
    return n;
  });
}

std::uint64_t EverySize(unsigned threads, std::uint64_t count) {
  return OnThreads(threads, [count](unsigned first, unsigned step) {
    Random random{0x5eed0002ULL + first};
    const double top = std::log2(kRangeEnd);
    constexpr double kBottom = -60.0;
    std::uint64_t n = 0;
    for (std::uint64_t i = first; i < count; i += step, ++n) {
      const std::uint64_t bits = random.Next();
      const double size = std::exp2(kBottom + (top - kBottom) * static_cast<double>(bits >> 11) * 0x1p-53);
      Agrees((bits & 1) != 0 ? -size : size);
    }
    return n;
  });
}

std::uint64_t EverySingle(unsigned threads) {
  const std::uint32_t last = std::bit_cast<std::uint32_t>(static_cast<float>(kRangeEnd));
  return OnThreads(threads, [last](unsigned first, unsigned step) {
    std::uint64_t n = 0;
    for (std::uint64_t u = first; u <= last; u += step) {
      const double magnitude = std::bit_cast<float>(static_cast<std::uint32_t>(u));
      for (const double x : {magnitude, -magnitude}) {
        Agrees(x);
        Agrees(std::nextafter(x, -std::numeric_limits<double>::infinity()));
        Agrees(std::nextafter(x, std::numeric_limits<double>::infinity()));
        n += 3;
      }
    }
    return n;
  });
}

std::uint64_t NearMidpoints(unsigned threads) {
  const std::uint32_t lowest = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::min());
  const std::uint32_t highest = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max());
  return OnThreads(threads, [=](unsigned first, unsigned step) {
    constexpr int kNeighbours = 2;
    std::uint64_t n = 0;
    for (std::uint64_t u = lowest + first; u < highest; u += step) {
      const double a = std::bit_cast<float>(static_cast<std::uint32_t>(u));
      const double b = std::bit_cast<float>(static_cast<std::uint32_t>(u + 1));
      const double midpoint = (a + b) * 0.5;  // exact
      double below = std::log(midpoint);
      double above = below;
      Agrees(below);
      ++n;
      for (int i = 0; i < kNeighbours; ++i) {
        below = std::nextafter(below, -std::numeric_limits<double>::infinity());
        above = std::nextafter(above, std::numeric_limits<double>::infinity());
        Agrees(below);
        Agrees(above);
        n += 2;
      }
    }
    return n;
  });
}

// Part 5: the calls the engine makes. Each thread counts its own (the
// stand-in has no other way to report than through such a counter).
thread_local std::uint64_t tMet = 0;

// A value as the generators write it: with the given number of decimals.
float Written(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return static_cast<float>(std::nearbyint(value * scale) / scale);
}

struct Condition {
  float S, t, P;
};

Condition OceanCondition(Random& random) {
  return {Written(30 + 8 * random.Uniform(), 3), Written(-1.5 + 31.5 * random.Uniform(), 2),
          Written(6000 * random.Uniform(), 0)};
}

// The picks of gen_mixed_input.awk beyond the ordinary ranges.
constexpr float kOddSalinities[] = {0.0f, -5.0f, 0.1f, 45.0f, 60.0f, -9.0f, 1e30f, 1e-30f, 99999.0f};
constexpr float kOddTemperatures[] = {400.0f, -273.15f, -300.0f, 1000.0f, 100.0f, -9.0f, 1e30f, 99999.0f};
constexpr float kOddPressures[] = {1e7f, -5000.0f, 100000.0f, -9.0f, 1e30f, 99999.0f};

template <std::size_t N>
float Pick(Random& random, const float (&list)[N]) {
  return list[random.Next() % N];
}

Condition MixedCondition(Random& random) {
  constexpr double kOddShare = 0.04;
  Condition c{Written(40 * random.Uniform(), 3), Written(-2 + 37 * random.Uniform(), 2),
              Written(6000 * random.Uniform(), 0)};
  if (random.Uniform() < kOddShare) c.S = Pick(random, kOddSalinities);
  if (random.Uniform() < kOddShare) c.t = Pick(random, kOddTemperatures);
  if (random.Uniform() < kOddShare) c.P = Pick(random, kOddPressures);
  return c;
}

std::uint64_t EngineCalls(unsigned threads, std::uint64_t conditions) {
  return OnThreads(threads, [conditions](unsigned first, unsigned step) {
    Random random{0x5eed0005ULL + first};
    tMet = 0;
    for (std::uint64_t i = first; i < conditions; i += step) {
      const Condition c = (i % 2 == 0) ? OceanCondition(random) : MixedCondition(random);
      ventiq::EngineOptions options;
      for (ventiq::ConstantsChoice choice = 1; choice <= ventiq::kLastConstantsChoice; ++choice) {
        for (const ventiq::Kso4Choice kso4 : {ventiq::kKso4Dickson, ventiq::kKso4Khoo}) {
          for (const ventiq::KfChoice kf : {ventiq::kKfDicksonRiley, ventiq::kKfPerezFraga}) {
            options.choice = choice;
            options.kso4Choice = kso4;
            options.kfChoice = kf;
            ventiq::ConstantSet constants;
            ventiq::TotalSet totals;
            try {
              ventiq::ComputeConstants(options, c.S, c.t, c.P, constants, totals);
            } catch (const RunError&) {
              // A sample that fails: its exponentials up to the fault were compared.
            }
          }
        }
      }
    }
    return tMet;
  });
}

std::uint64_t BeyondTheRange() {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  std::uint64_t n = 0;
  for (const double x : {-1e300, -745.2, -745.0, -700.0, -110.0, -104.0, -103.9, -100.0, -95.0, -90.0,
                         -87.4, -87.34, -87.3, -87.0000001, 88.0000001, 88.5, 88.72, 88.7228, 88.73, 89.0,
                         700.0, 709.7, 709.8, 710.0, 1e300, kInf, -kInf,
                         std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(),
                         -std::numeric_limits<double>::denorm_min(), 0.0, -0.0}) {
    Agrees(x);
    ++n;
  }
  return n;
}

}  // namespace

namespace ventiq::chem {

// Every call of StoredExp from the engine comes here: compared, counted, and
// answered by the real function (its fault raised again).
Single WrappedStoredExp(Wide x) {
  Agrees(x.value());
  ++tMet;
  return RealStoredExp(x);
}

}  // namespace ventiq::chem

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 8;
  const std::uint64_t millions = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2000;
  constexpr std::uint64_t kMillion = 1000000;
  constexpr std::uint64_t kConditions = 1000000;
  std::uint64_t total = 0;
  const auto part = [&](std::string_view name, std::uint64_t compared) {
    Report(name, compared);
    total += compared;
  };
  part("1. evenly spread over -125 to 125", EvenlySpread(threads, millions * kMillion));
  part("2. every size from 2^-60 to 100, either sign", EverySize(threads, millions * kMillion));
  part("3. every single from -100 to 100 and its neighbours", EverySingle(threads));
  part("4. ln of every midpoint of the normal singles, +-2", NearMidpoints(threads));
  part("5. the engine's own calls on generated samples", EngineCalls(threads, kConditions));
  part("6. beyond the range: faults, subnormals, NaN", BeyondTheRange());
  std::printf("StoredExp: %llu differences in %llu x compared\n",
              static_cast<unsigned long long>(gDifferences.load()), static_cast<unsigned long long>(total));
  return gDifferences.load() == 0 ? 0 : 1;
}
