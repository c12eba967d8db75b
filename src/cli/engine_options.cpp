#include "cli/engine_options.h"

#include <map>

namespace ventiq::cli {
namespace {

const std::map<std::string, std::string> kPairNames{
    {"ta-tc", "1"}, {"ta-ph", "2"}, {"ta-fco2", "3"}, {"tc-ph", "4"}, {"tc-fco2", "5"}, {"ph-fco2", "6"},
};
const std::map<std::string, std::string> kConstantsNames{
    {"roy", "1"},      {"goyet-poisson", "2"},    {"hansson", "3"}, {"mehrbach", "4"},
    {"hansson-mehrbach", "5"}, {"geosecs", "6"}, {"peng", "7"},    {"freshwater", "8"},
};
const std::map<std::string, std::string> kKso4Names{{"dickson", "1"}, {"khoo", "2"}};
const std::map<std::string, std::string> kScaleNames{
    {"total", "total"}, {"seawater", "seawater"}, {"free", "free"}, {"nbs", "nbs"}};

PhScale ScaleOf(const std::string& name) {
  if (name == "seawater") return PhScale::Seawater;
  if (name == "free") return PhScale::Free;
  if (name == "nbs") return PhScale::Nbs;
  return PhScale::Total;
}

}  // namespace

void AddEngineOptions(CLI::App& app, EngineOptionText& text, bool pco2Flag) {
  app.add_option("--pair", text.pair, "the given pair: 1-6 or ta-tc, ta-ph, ta-fco2, tc-ph, tc-fco2, ph-fco2")
      ->transform(CLI::CheckedTransformer(kPairNames, CLI::ignore_case))
      ->option_text("PAIR");
  app.add_option("--constants", text.constants,
                 "carbonic acid constants: 1-8 or roy, goyet-poisson, hansson, mehrbach,\n"
                 "hansson-mehrbach, geosecs, peng, freshwater (default roy)")
      ->transform(CLI::CheckedTransformer(kConstantsNames, CLI::ignore_case))
      ->option_text("SET");
  app.add_option("--kso4", text.kso4, "bisulfate constant: dickson (default) or khoo")
      ->transform(CLI::CheckedTransformer(kKso4Names, CLI::ignore_case))
      ->option_text("NAME");
  app.add_option("--scale", text.scale,
                 "pH scale: total, seawater, free or nbs (default total; nbs for geosecs and peng)")
      ->transform(CLI::CheckedTransformer(kScaleNames, CLI::ignore_case))
      ->option_text("SCALE");
  if (pco2Flag) app.add_flag("--pco2", text.pco2, "the gas values are pCO2 (default fCO2)");
}

SampleOptions ResolveEngineOptions(const EngineOptionText& text, InputPair defaultPair) {
  SampleOptions o;
  o.inputPair = text.pair.empty() ? defaultPair : static_cast<InputPair>(std::stoi(text.pair));
  o.constantsChoice = text.constants.empty() ? kRoy : static_cast<ConstantsChoice>(std::stoi(text.constants));
  o.kso4Choice = text.kso4.empty() ? kKso4Dickson : static_cast<Kso4Choice>(std::stoi(text.kso4));
  o.pco2Given = text.pco2;
  if (o.constantsChoice == kFreshwater) {
    if (!text.scale.empty()) throw UsageError("--scale: the freshwater constants have their own pH scale");
    if (!text.kso4.empty()) throw UsageError("--kso4: the freshwater constants take no bisulfate constant");
    o.phScale = PhScale::Fresh;
    o.kso4Choice = kKso4Dickson;
  } else if (!text.scale.empty()) {
    o.phScale = ScaleOf(text.scale);
  } else if (o.constantsChoice == kGeosecs || o.constantsChoice == kPeng) {
    o.phScale = PhScale::Nbs;
  }
  return o;
}

std::string RunErrorText(int code) {
  // The codes the sample computation raises.
  switch (code) {
    case kIllegalFunctionCall: return "Illegal function call (error 5)";
    case kOverflow: return "Overflow (error 6)";
    case kOutOfMemory: return "Out of memory (error 7)";
    case kDivisionByZero: return "Division by zero (error 11)";
    case kInputPastEndOfFile: return "Input past end of file (error 62)";
    default: return "run error " + std::to_string(code);
  }
}

}  // namespace ventiq::cli
