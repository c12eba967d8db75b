// The lines of a batch output file as text: the names of the header, the
// column labels, and the pieces of the result line of one computed sample
// (the two parameters at input conditions, the results at output conditions
// and the derived quantities, the filler of a sample without result). The
// interactive batch mode writes them piece by piece to its output target and
// the screen; the command line writes the same text.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "number_text/format.h"
#include "sample/sample.h"

namespace ventiq {

// Names written in the header, by choice; empty for a choice out of range.
std::string_view ConstantsName(ConstantsChoice choice);
std::string_view Kso4Name(Kso4Choice choice);
std::string_view ScaleName(PhScale scale);

// The first header line: "VENTIQ output from input file ", the name, " on "
// and today's date in local time as mm-dd-yyyy.
std::string FirstHeaderLine(std::string_view inputName);

// The second header line: "Constants: " and the constants name, then, unless
// the scale is the freshwater "pH", the bisulfate constant and the pH scale.
std::string ConstantsLine(const SampleOptions& options);

// Labels of given1, given2 and the computed parameters, and the labels of
// the output-condition part, for fCO2 or pCO2. The interactive program's six
// pairs compute two parameters; pairs 7-20 (`ventiq batch --format csv`
// only) label their given values CO2, HCO3, CO3 (and TA, TC, pHinp, fCO2inp
// or pCO2inp) and compute those of TA, TC, pH and the gas value they do not
// give, in that order.
std::string_view PairLabels(InputPair pair, bool pco2);
std::string_view OutputLabels(bool pco2);

// The pictures of the parameters computed at input conditions (by pair),
// PairFieldCount of them, and of the ten results that follow.
std::string_view PairPicture(InputPair pair);
inline constexpr std::string_view kTailPicture =
    "##.####, ####.#, ##.##, ##.##, ##.##, ##.##, ####.#, ###.#, ####.#, ###.# ";

// Those pictures taken apart once (that of a pair out of range has no field).
const ParsedPicture& ParsedPairPicture(InputPair pair);
const ParsedPicture& ParsedTailPicture();

// The carbonate state right after the solve at input conditions: the solved
// pH and gas values are still the working values then.
inline CarbonState JustSolved(const SampleState& s) {
  return {s.input.ta, s.input.tc, s.workPh, s.workFco2, s.workPco2};
}

// The values of those pictures in the units written (umol/kg-SW, uatm), from
// the carbonate state at input conditions and from the results.
struct PairFieldValues {
  std::array<float, 4> values{};
  int count = 0;
  std::span<const float> Used() const { return std::span<const float>(values).first(static_cast<std::size_t>(count)); }
};
PairFieldValues PairValues(const SampleOptions& options, const CarbonState& atInput);
int PairFieldCount(InputPair pair);
std::array<float, 10> TailValues(const SampleOptions& options, const SampleState& s);

// Appends the pieces of a result line (no line end).
void AppendPairValues(std::string& out, const SampleOptions& options, const CarbonState& atInput);
void AppendResultTail(std::string& out, const SampleOptions& options, const SampleState& s);
// count copies of value in compact form, separated by commas.
void AppendFiller(std::string& out, float value, int count);

// The result fields after the echo: 2 at input conditions and 10 after them,
// and the flag field when one is written (the interactive program's pairs).
inline constexpr int kPairFields = 2;
inline constexpr int kTailFields = 10;
inline constexpr int kResultFields = kPairFields + kTailFields;

}  // namespace ventiq
