/*
 * Builds the text of a batch output file: the header lines, the column labels and the numeric
 * pieces of a result line. Labels, pictures and values are looked up by the same input pair, so
 * for a given pair the three have to agree in the number and order of fields. Pairs up to
 * kLastClassicPair read constant tables, while the later ones read texts assembled once on first
 * use. The Append functions fetch the values in written units and format them through a parsed
 * picture onto the end of the caller's string.
 */
#include "records/result_line.h"

#include <cstdio>
#include <ctime>
#include <span>
#include <string>
#include <vector>

namespace ventiq {
namespace {

// Slot 0 is a placeholder so that a choice number indexes the table directly. A name inserted in
// the middle would rename the choices after it.
constexpr std::array<std::string_view, 9> kConstantsNames{
    "",
    "Roy et al",
    "Goyet and Poisson",
    "Hansson refit by Dickson and Millero",
    "Mehrbach et al refit by Dickson and Millero",
    "Hansson and Mehrbach et al refit by Dickson and Millero",
    "GEOSECS",
    "Peng et al",
    "freshwater",
};
constexpr std::array<std::string_view, 3> kKso4Names{"", "Dickson", "Khoo et al"};

// By input pair 1..6.
constexpr std::array<std::string_view, 7> kPairLabelsF{
    "",
    "TA, TC, pHinp, fCO2inp, ",
    "TA, pHinp, TC, fCO2inp, ",
    "TA, fCO2inp, TC, pHinp, ",
    "TC, pHinp, TA, fCO2inp, ",
    "TC, fCO2inp, TA, pHinp, ",
    "pHinp, fCO2inp, TA, TC, ",
};
// Differs from kPairLabelsF in the gas name alone; a change of order in one table has to be made
// in the other.
constexpr std::array<std::string_view, 7> kPairLabelsP{
    "",
    "TA, TC, pHinp, pCO2inp, ",
    "TA, pHinp, TC, pCO2inp, ",
    "TA, pCO2inp, TC, pHinp, ",
    "TC, pHinp, TA, pCO2inp, ",
    "TC, pCO2inp, TA, pHinp, ",
    "pHinp, pCO2inp, TA, TC, ",
};
// Ten labels in the order in which TailValues returns its values.
constexpr std::string_view kOutputLabelsF =
    "pHout, fCO2out, OmegaCainp, OmegaArinp, OmegaCaout, OmegaArout, HCO3inp,CO3inp, HCO3out, CO3out";
constexpr std::string_view kOutputLabelsP =
    "pHout, pCO2out, OmegaCainp, OmegaArinp, OmegaCaout, OmegaArout, HCO3inp,CO3inp, HCO3out, CO3out";

// Two fields per pair, in the order of the two computed labels: pair 3 is given TA and the gas and
// computes TC, then pH, hence " ####.#, #.####, ".
constexpr std::array<std::string_view, 7> kPairPictures{
    "",
    " #.####, ####.#, ",
    " ####.#, ####.#, ",
    " ####.#, #.####, ",
    " ####.#, ####.#, ",
    " ####.#, #.####, ",
    " ####.#, ####.#, ",
};

template <std::size_t N>
std::string_view Pick(const std::array<std::string_view, N>& table, int index) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. With kKso4Names, index 2 gives "Khoo et al", while 0 and 3 give an empty view.
  return index >= 1 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)]
                                                            : std::string_view();
}

// The pairs beyond the interactive program's six: the labels of the two
// given values, then those of TA, TC, pH and the gas value that the pair
// computes (its pictures " ####.#," for TA, TC and the gas, " #.####," for
// the pH), in that order.
constexpr std::array<GivenKind, 4> kComputedKinds = {GivenKind::Ta, GivenKind::Tc, GivenKind::Ph, GivenKind::Gas};

bool Gives(InputPair pair, GivenKind kind) {
  const std::array<GivenKind, 2> given = GivenKindsOf(pair);
  return given[0] == kind || given[1] == kind;
}

// pH and the gas value change with temperature and pressure, so their labels carry "inp" to tell
// them from the "out" columns.
std::string ComputedLabel(GivenKind kind, bool pco2) {
  switch (kind) {
    case GivenKind::Ph: return "pHinp";
    case GivenKind::Gas: return pco2 ? "pCO2inp" : "fCO2inp";
    default: return std::string(GivenLabel(kind, pco2));
  }
}

std::string GivenLabelOf(GivenKind kind, bool pco2) {
  return kind == GivenKind::Ph || kind == GivenKind::Gas ? ComputedLabel(kind, pco2)
                                                         : std::string(GivenLabel(kind, pco2));
}

struct BeyondPairTexts {
  // Indexed by the pair number itself; the slots up to kLastClassicPair stay empty.
  std::array<std::string, kLastPair + 1> labelsF, labelsP, pictures;
};

const BeyondPairTexts& BeyondPairs() {
  // Built on the first call and kept until the program ends. PairLabels and PairPicture hand out
  // views into these strings, so they must not change afterwards.
  static const BeyondPairTexts texts = [] {
    BeyondPairTexts t;
    for (InputPair pair = kLastClassicPair + 1; pair <= kLastPair; ++pair) {
      const auto p = static_cast<std::size_t>(pair);
      for (const bool pco2 : {false, true}) {
        std::string& labels = pco2 ? t.labelsP[p] : t.labelsF[p];
        for (const GivenKind kind : GivenKindsOf(pair)) labels += GivenLabelOf(kind, pco2) + ", ";
        for (const GivenKind kind : kComputedKinds) {
          if (!Gives(pair, kind)) labels += ComputedLabel(kind, pco2) + ", ";
        }
      }
      for (const GivenKind kind : kComputedKinds) {
        if (!Gives(pair, kind)) t.pictures[p] += kind == GivenKind::Ph ? " #.####," : " ####.#,";
      }
      // Each field ends in a comma, so this blank gives the same ending as the classic pictures. A
      // pair that gives none of the four kinds gets " ####.#, ####.#, #.####, ####.#, ".
      t.pictures[p] += " ";
    }
    return t;
  }();
  return texts;
}

template <std::size_t N>
void AppendPicture(std::string& out, const ParsedPicture& picture, const std::array<float, N>& values) {
  picture.FormatNumbers(out, std::span<const float>(values));
}

}  // namespace

const ParsedPicture& ParsedPairPicture(InputPair pair) {
  static const std::vector<ParsedPicture> parsed = [] {
    std::vector<ParsedPicture> pictures;
    // Starts at 0 so that the position in the vector equals the pair number; slot 0, parsed from
    // an empty picture, serves the pairs out of range.
    for (InputPair p = 0; p <= kLastPair; ++p) pictures.emplace_back(std::string(PairPicture(p)));
    return pictures;
  }();
  return parsed[IsPair(pair) ? static_cast<std::size_t>(pair) : 0];
}

const ParsedPicture& ParsedTailPicture() {
  static const ParsedPicture parsed(kTailPicture);
  return parsed;
}

std::string_view ConstantsName(ConstantsChoice choice) { return Pick(kConstantsNames, choice); }
std::string_view Kso4Name(Kso4Choice choice) { return Pick(kKso4Names, choice); }

std::string_view ScaleName(PhScale scale) {
  switch (scale) {
    case PhScale::Total: return "total";
    case PhScale::Seawater: return "seawater";
    case PhScale::Free: return "free";
    case PhScale::Nbs: return "NBS";
    case PhScale::Fresh: break;
  }
  return "";
}

std::string FirstHeaderLine(std::string_view inputName) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  // tm_mon counts from 0 and tm_year from 1900: 2 and 124 on the 5th become "03-05-2024".
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  std::string line = "VENTIQ output from input file ";
  line += inputName;
  line += " on ";
  line += date;
  return line;
}

// Choices 1 and 1 on the total scale give "Constants: Roy et al; KSO4 from Dickson; pH on the
// total scale ", trailing blank included. A choice out of range leaves its name blank and does not
// fail.
std::string ConstantsLine(const SampleOptions& options) {
  std::string line = "Constants: ";
  line += ConstantsName(options.constantsChoice);
  if (options.phScale != PhScale::Fresh) {
    line += "; KSO4 from ";
    line += Kso4Name(options.kso4Choice);
    line += "; pH on the ";
    line += ScaleName(options.phScale);
    line += " scale ";
  }
  return line;
}

std::string_view PairLabels(InputPair pair, bool pco2) {
  if (pair > kLastClassicPair && pair <= kLastPair) {
    const BeyondPairTexts& t = BeyondPairs();
    return (pco2 ? t.labelsP : t.labelsF)[static_cast<std::size_t>(pair)];
  }
  return Pick(pco2 ? kPairLabelsP : kPairLabelsF, pair);
}
std::string_view OutputLabels(bool pco2) { return pco2 ? kOutputLabelsP : kOutputLabelsF; }
std::string_view PairPicture(InputPair pair) {
  if (pair > kLastClassicPair && pair <= kLastPair) return BeyondPairs().pictures[static_cast<std::size_t>(pair)];
  return Pick(kPairPictures, pair);
}

int PairFieldCount(InputPair pair) {
  if (!IsPair(pair)) return 0;
  if (pair <= kLastClassicPair) return kPairFields;
  int count = 0;
  // A pair that gives one of the four kinds computes three fields, a pair that gives none computes
  // four, which is the capacity of PairFieldValues.
  for (const GivenKind kind : kComputedKinds) count += Gives(pair, kind) ? 0 : 1;
  return count;
}

PairFieldValues PairValues(const SampleOptions& options, const CarbonState& atInput) {
  const float gas = ShownPerMillion(options.pco2Given ? atInput.pco2 : atInput.fco2);
  const float ta = ShownPerMillion(atInput.ta);
  const float tc = ShownPerMillion(atInput.tc);
  // The order inside each braces follows kPairPictures; swapping two values would print a pH
  // through an amount's picture.
  switch (options.inputPair) {
    case kPairTaTc: return {{atInput.ph, gas}, 2};
    case kPairTaPh: return {{tc, gas}, 2};
    case kPairTaFco2: return {{tc, atInput.ph}, 2};
    case kPairTcPh: return {{ta, gas}, 2};
    case kPairTcFco2: return {{ta, atInput.ph}, 2};
    case kPairPhFco2: return {{ta, tc}, 2};
    default: break;
  }
  PairFieldValues v;
  // Walks kComputedKinds just as BeyondPairs does, so the nth value meets the nth picture field. A
  // pair out of range skips each kind and leaves the count at 0.
  for (const GivenKind kind : kComputedKinds) {
    if (Gives(options.inputPair, kind) || !IsPair(options.inputPair)) continue;
    const float value = kind == GivenKind::Ta ? ta : kind == GivenKind::Tc ? tc : kind == GivenKind::Ph ? atInput.ph : gas;
    v.values[static_cast<std::size_t>(v.count++)] = value;
  }
  return v;
}

std::array<float, 10> TailValues(const SampleOptions& options, const SampleState& s) {
  const float gasOut = options.pco2Given ? s.pco2Out : s.fco2Out;
  const DerivedResults& in = s.derivedIn;
  const DerivedResults& out = s.derivedOut;
  // The order is fixed by the output labels and kTailPicture. pH and the omegas go out as they
  // are, the gas and the ion amounts through ShownPerMillion.
  return {s.phOut,
          ShownPerMillion(gasOut),
          in.omegaCa,
          in.omegaAr,
          out.omegaCa,
          out.omegaAr,
          ShownPerMillion(in.hco3),
          ShownPerMillion(in.co3),
          ShownPerMillion(out.hco3),
          ShownPerMillion(out.co3)};
}

void AppendPairValues(std::string& out, const SampleOptions& options, const CarbonState& atInput) {
  // An empty picture marks a pair out of range, for which nothing is appended.
  if (PairPicture(options.inputPair).empty()) return;
  const PairFieldValues v = PairValues(options, atInput);
  ParsedPairPicture(options.inputPair).FormatNumbers(out, v.Used());
}

void AppendResultTail(std::string& out, const SampleOptions& options, const SampleState& s) {
  AppendPicture(out, ParsedTailPicture(), TailValues(options, s));
}

// Commas stand between the copies only, so the caller supplies those around the run; a count of 0
// or less appends nothing.
void AppendFiller(std::string& out, float value, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) out.push_back(',');
    FormatCompact(out, value);
  }
}

}  // namespace ventiq
