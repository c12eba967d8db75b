// Exhaustive check of Pow10OfSingle: for every single x of the range its fast
// path serves (about 2.2e9 of them; outside it the function evaluates
// Single(Pow10(Wide(x))) itself), the stored single equals the one of
// pow(10, x) in double. A few x beyond the range are compared too, faults
// included. Prints the number of differences. Not a benchmark: ctest runs it
// under the label exhaustive (`make test-exhaustive`, and CI), and by hand
// after a change to power_of_ten.h, powers_of_two.h or the C library (about a
// minute on eight threads).
//
// Usage: check_power_of_ten [threads]
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include "chemistry/fits.h"
#include "stored_outcome.h"

namespace {

using ventiq::RunError;
using ventiq::chem::Pow10;
using ventiq::chem::Pow10OfSingle;
using ventiq::chem::Single;
using ventiq::chem::Wide;

// The range of the fast path (power_of_ten.h).
using ventiq::chem::power_of_ten::kHighestX;
using ventiq::chem::power_of_ten::kLowestX;

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 8;
  std::atomic<std::uint64_t> differences{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (std::uint64_t u = t; u < (1ULL << 32); u += threads) {
        const float xf = std::bit_cast<float>(static_cast<std::uint32_t>(u));
        if (!(xf >= kLowestX && xf <= kHighestX)) continue;
        const Single x = xf;
        const std::int64_t fast = Outcome([&] { return Pow10OfSingle(x); });
        const std::int64_t plain = Outcome([&] { return Single(Pow10(Wide(x))); });
        if (fast != plain && differences++ < 20) {
          std::printf("x bits %08llx: %lld, pow gives %lld\n", static_cast<unsigned long long>(u),
                      static_cast<long long>(fast), static_cast<long long>(plain));
        }
      }
    });
  }
  for (std::thread& thread : pool) thread.join();
  // Beyond the range: overflow, zero and the subnormals, infinities, NaN.
  for (const float xf : {-1e30f, -60.0f, -45.5f, -44.9f, -40.0f, -38.1f, -37.6f, 38.1f, 38.5f, 38.6f, 39.0f,
                         1e30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()}) {
    const Single x = xf;
    if (Outcome([&] { return Pow10OfSingle(x); }) != Outcome([&] { return Single(Pow10(Wide(x))); })) {
      std::printf("x %g differs\n", static_cast<double>(xf));
      ++differences;
    }
  }
  std::printf("Pow10OfSingle: %llu differences over every single from %g to %g and beyond\n",
              static_cast<unsigned long long>(differences.load()), static_cast<double>(kLowestX),
              static_cast<double>(kHighestX));
  return differences.load() == 0 ? 0 : 1;
}
