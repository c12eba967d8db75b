// The csv form of a batch record and of the header's labels: RFC 4180 text
// cells, values through their classic picture without padding, the range,
// u_ and budget fields.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cli/batch_command.h"
#include "cli/record_computation.h"

namespace ventiq::cli {

// "TA, TC, pHinp" into the labels with their units, each after a comma.
void AppendCsvLabels(std::string& out, std::string_view labels);

// The IDs and the numbers of the record as read (a missing value empty).
void AppendCsvEcho(const BatchConfig& c, const RecordFields& fields, const std::array<float, kRecordNumbers>& values,
                   std::string& out);

// The result fields and the flag, each after a comma.
void AppendCsv(const BatchConfig& c, const Computation& r, const SampleState& s, std::string& out);

// The range_flags field, then the u_ and budget fields of the record (empty
// where budget is null).
void AppendCsvExtras(const BatchConfig& c, SampleRangeFlags range, const UncertaintyBudget* budget,
                     std::string& out);

}  // namespace ventiq::cli
