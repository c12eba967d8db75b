// The header of `ventiq batch`'s output, classic or csv.
#include <cctype>

#include "cli/batch_command.h"
#include "cli/batch_record.h"
#include "cli/csv_record.h"
#include "records/result_line.h"

namespace ventiq::cli {
namespace {

// Works on its own copy, so the caller's name keeps its case. The cast to unsigned char is needed
// because std::toupper is undefined for negative values, which a plain char can hold for bytes
// above 127.
std::string ToUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string FormatHeader(const BatchConfig& c, const std::string& inputName) {
  std::string out;
  if (c.format == OutputFormat::Csv) {
    // Still true after the loop when idFields is 0; the row then starts with rest, whose leading
    // comma has to go.
    bool first = true;
    for (int k = 1; k <= c.idFields; ++k) {
      if (!first) out.push_back(',');
      first = false;
      out += "ID" + std::to_string(k);
    }
    // Gathered apart from the ID columns with a comma before each name, so optional columns can be
    // added without checking what precedes them.
    std::string rest;
    AppendCsvLabels(rest, "Sal");
    rest += ",TP (umol/kg-SW),TSi (umol/kg-SW),Tinp (deg C),Pinp (dbar),Tout (deg C),Pout (dbar)";
    AppendCsvLabels(rest, PairLabels(c.options.inputPair, c.options.pco2Given));
    if (HasTwoSolutions(c.options.inputPair)) rest += ",pHinp_other";
    AppendCsvLabels(rest, OutputLabels(c.options.pco2Given));
    if (c.flag) rest += ",MVFlag";
    rest += ",range_flags";
    if (c.uncertainty.wanted) {
      const std::vector<SampleOutput> outputs = CsvOutputs(c.options);
      // A unit of "dbar" gives " (dbar)", or " ((dbar)^2)" for a variance share; an output without
      // a unit gets no brackets.
      const auto unit = [](SampleOutput output, bool squared) {
        const std::string_view u = DisplayOf(output).unit;
        if (u.empty()) return std::string();
        return squared ? " ((" + std::string(u) + ")^2)" : " (" + std::string(u) + ")";
      };
      for (const SampleOutput output : outputs) rest += ",u_" + std::string(kOutputNames[output]) + unit(output, false);
      if (c.uncertainty.budget) {
        // Sources vary fastest: 2 outputs and 3 sources give 6 columns, the first three all for
        // the first output.
        for (const SampleOutput output : outputs) {
          for (const UncertaintySource source : c.uncertainty.sources) {
            rest += ",budget_" + std::string(kOutputNames[output]) + "_" + std::string(BatchSourceName(c.options, source)) +
                    unit(output, true);
          }
        }
      }
    }
    out += first ? rest.substr(1) : rest;
    out += LineEndOf(c);
    return out;
  }
  // Classic lines end in CR LF whatever c.crlf says, as LineEndOf does for the records.
  out += FirstHeaderLine(ToUpper(inputName)) + "\r\n";
  out += ConstantsLine(c.options) + "\r\n";
  for (const std::string& title : c.titles) out += title + "\r\n";
  for (int k = 1; k <= c.idFields; ++k) out += "ID" + std::to_string(k) + ", ";
  out += "Sal, TP, TSi, Tinp, Pinp, Tout, Pout, ";
  out += PairLabels(c.options.inputPair, c.options.pco2Given);
  out += OutputLabels(c.options.pco2Given);
  // The same flag adds one field to each classic record (FillerCount), so label and value must
  // stay in step.
  if (c.flag) out += ", MVFlag ";
  out += "\r\n";
  return out;
}

}  // namespace ventiq::cli
