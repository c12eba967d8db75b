// The pieces of the commands that a whole-program run shows only in part:
// csv values beyond their classic picture and quoted IDs, and the JSON of
// the sample command.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "cli/batch_command.h"
#include "cli/sample_command.h"
#include "records/record_reader.h"

namespace ventiq::cli {
namespace {

RecordFields Parse(const std::string& bytes, int idFields = 1) {
  ByteView view(bytes);
  RecordFields fields;
  ParseRecord(view, idFields, fields);
  return fields;
}

// A value too wide for its classic field: classic marks the overflow with %,
// csv writes the value in full with the same decimals.
TEST(BatchCsv, ValueTooWideForItsPictureIsWrittenInFull) {
  BatchConfig config;
  config.options.inputPair = kPairTaFco2;
  const RecordFields fields = Parse("wide, 35, 0, 0, 20, 0, 5, 0, 2300, 150000\r\n");
  SampleState s;
  std::string classic, csv;
  FormatRecord(config, fields, s, classic);
  config.format = OutputFormat::Csv;
  FormatRecord(config, fields, s, csv);
  ASSERT_NE(classic.find('%'), std::string::npos) << classic;
  EXPECT_EQ(csv.find('%'), std::string::npos) << csv;
  EXPECT_EQ(csv.find(' '), std::string::npos) << csv;
  // The fCO2 at output conditions: the classic field without the marker.
  const std::size_t mark = classic.find('%');
  const std::string wide = classic.substr(mark + 1, classic.find(',', mark) - mark - 1);
  EXPECT_NE(csv.find("," + wide + ","), std::string::npos) << wide << " in " << csv;
  EXPECT_TRUE(csv.ends_with(",0,\n")) << csv;  // the flag, then no fit out of range
}

// An ID needs quotes in csv when it holds a comma, a quote or a line end.
TEST(BatchCsv, IdsAreQuotedWhereNeeded) {
  BatchConfig config;
  config.format = OutputFormat::Csv;
  SampleState s;
  const std::pair<const char*, const char*> cases[] = {
      {"\"a, b\"", "\"a, b\","}, {"5\"core", "\"5\"\"core\","}, {"\"two\r\nlines\"", "\"two\r\nlines\","},
      {"plain", "plain,"}};
  for (const auto& [id, shown] : cases) {
    std::string line;
    FormatRecord(config, Parse(std::string(id) + ", 35, 0, 0, 20, 0, 5, 0, 2300, 2100\r\n"), s, line);
    EXPECT_TRUE(line.starts_with(shown)) << line;
  }
}

// The sample command's numbers read back as the very singles of the report.
TEST(SampleJson, NumbersReadBackAsTheStoredSingles) {
  SampleOptions options;
  TypedSample typed;
  typed.ta = 2350;
  typed.tc = 2050;
  typed.sal = 34.5;
  typed.tempIn = 25;
  SampleState s;
  ASSERT_TRUE(ComputeTypedSample(options, typed, s));
  const SampleReport report = ReportSample(options, s);
  const std::string json = FormatReportJson(options, report);
  for (const ReportQuantity& q : kReportQuantities) {
    for (const auto& [suffix, at] : {std::pair{"_in", &report.in}, std::pair{"_out", &report.out}}) {
      const std::string key = "\"" + std::string(q.name) + suffix + "\": ";
      const std::size_t where = json.find(key);
      ASSERT_NE(where, std::string::npos) << key;
      const char* begin = json.data() + where + key.size();
      float value = 0;
      const auto parsed = std::from_chars(begin, json.data() + json.size(), value);
      if (std::isnan(at->*q.member)) {
        EXPECT_EQ(std::string(begin, 4), "null") << key;
      } else {
        ASSERT_EQ(parsed.ec, std::errc()) << key;
        EXPECT_EQ(value, at->*q.member) << key;
      }
    }
  }
}

}  // namespace
}  // namespace ventiq::cli
