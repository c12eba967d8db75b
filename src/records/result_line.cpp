#include "records/result_line.h"

#include <cstdio>
#include <ctime>
#include <span>

namespace ventiq {
namespace {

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
constexpr std::array<std::string_view, 7> kPairLabelsP{
    "",
    "TA, TC, pHinp, pCO2inp, ",
    "TA, pHinp, TC, pCO2inp, ",
    "TA, pCO2inp, TC, pHinp, ",
    "TC, pHinp, TA, pCO2inp, ",
    "TC, pCO2inp, TA, pHinp, ",
    "pHinp, pCO2inp, TA, TC, ",
};
constexpr std::string_view kOutputLabelsF =
    "pHout, fCO2out, OmegaCainp, OmegaArinp, OmegaCaout, OmegaArout, HCO3inp,CO3inp, HCO3out, CO3out";
constexpr std::string_view kOutputLabelsP =
    "pHout, pCO2out, OmegaCainp, OmegaArinp, OmegaCaout, OmegaArout, HCO3inp,CO3inp, HCO3out, CO3out";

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
  return index >= 1 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)]
                                                            : std::string_view();
}

template <std::size_t N>
void AppendPicture(std::string& out, const ParsedPicture& picture, const std::array<float, N>& values) {
  picture.FormatNumbers(out, std::span<const float>(values));
}

}  // namespace

const ParsedPicture& ParsedPairPicture(InputPair pair) {
  static const std::array<ParsedPicture, 7> parsed = [] {
    return std::array<ParsedPicture, 7>{ParsedPicture(kPairPictures[0]), ParsedPicture(kPairPictures[1]),
                                        ParsedPicture(kPairPictures[2]), ParsedPicture(kPairPictures[3]),
                                        ParsedPicture(kPairPictures[4]), ParsedPicture(kPairPictures[5]),
                                        ParsedPicture(kPairPictures[6])};
  }();
  return parsed[pair >= 1 && pair <= 6 ? static_cast<std::size_t>(pair) : 0];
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
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  std::string line = "VENTIQ output from input file ";
  line += inputName;
  line += " on ";
  line += date;
  return line;
}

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

std::string_view PairLabels(InputPair pair, bool pco2) { return Pick(pco2 ? kPairLabelsP : kPairLabelsF, pair); }
std::string_view OutputLabels(bool pco2) { return pco2 ? kOutputLabelsP : kOutputLabelsF; }
std::string_view PairPicture(InputPair pair) { return Pick(kPairPictures, pair); }

std::array<float, 2> PairValues(const SampleOptions& options, const CarbonState& atInput) {
  const float gas = ShownPerMillion(options.pco2Given ? atInput.pco2 : atInput.fco2);
  const float ta = ShownPerMillion(atInput.ta);
  const float tc = ShownPerMillion(atInput.tc);
  switch (options.inputPair) {
    case kPairTaTc: return {atInput.ph, gas};
    case kPairTaPh: return {tc, gas};
    case kPairTaFco2: return {tc, atInput.ph};
    case kPairTcPh: return {ta, gas};
    case kPairTcFco2: return {ta, atInput.ph};
    case kPairPhFco2: return {ta, tc};
    default: return {};
  }
}

std::array<float, 10> TailValues(const SampleOptions& options, const SampleState& s) {
  const float gasOut = options.pco2Given ? s.pco2Out : s.fco2Out;
  const DerivedResults& in = s.derivedIn;
  const DerivedResults& out = s.derivedOut;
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
  if (PairPicture(options.inputPair).empty()) return;
  AppendPicture(out, ParsedPairPicture(options.inputPair), PairValues(options, atInput));
}

void AppendResultTail(std::string& out, const SampleOptions& options, const SampleState& s) {
  AppendPicture(out, ParsedTailPicture(), TailValues(options, s));
}

void AppendFiller(std::string& out, float value, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) out.push_back(',');
    FormatCompact(out, value);
  }
}

}  // namespace ventiq
