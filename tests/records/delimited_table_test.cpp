// The delimited-table reader on bytes in memory: rows, cells and their
// places in the row's bytes, quoting, line ends, the delimiter found.
#include "records/delimited_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ventiq {
namespace {

std::vector<std::string> Texts(const TableRow& row) {
  std::vector<std::string> texts;
  for (const TableCell& cell : row.cells) texts.push_back(cell.text);
  return texts;
}

std::vector<TableRow> ReadAll(std::string_view bytes, char delimiter) {
  ByteView in(bytes);
  std::vector<TableRow> rows;
  TableRow row;
  while (ReadTableRow(in, delimiter, row)) rows.push_back(row);
  return rows;
}

TEST(DelimitedTable, CellsOfARowByQuotingRules) {
  struct Case {
    std::string_view bytes;
    char delimiter;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"a,b,c", ',', {"a", "b", "c"}},
      {"a,,c,", ',', {"a", "", "c", ""}},  // empty cells, a trailing delimiter
      {"\"x, y\",2", ',', {"x, y", "2"}},
      {"\"say \"\"hi\"\"\",3", ',', {"say \"hi\"", "3"}},  // a doubled quote is one
      {"\"\"", ',', {""}},
      {"1,5;2,25", ';', {"1,5", "2,25"}},  // decimal commas in a semicolon table
      {"a\tb c\t", '\t', {"a", "b c", ""}},
      {"in\"side,x", ',', {"in\"side", "x"}},  // a quote inside an unquoted cell is text
      {"\"q\"tail,x", ',', {"qtail", "x"}},    // text after the closing quote is kept
      {"\"line\r\nbreak\",7", ',', {"line\r\nbreak", "7"}},
  };
  for (const Case& c : cases) {
    TableRow row;
    row.bytes = c.bytes;
    SplitTableRow(row.bytes, c.delimiter, row.cells);
    EXPECT_EQ(Texts(row), c.texts) << c.bytes;
    // The places cover the row: cell k ends where the delimiter after it is.
    for (std::size_t k = 0; k + 1 < row.cells.size(); ++k) {
      EXPECT_EQ(row.bytes[row.cells[k].end], c.delimiter) << c.bytes;
      EXPECT_EQ(row.cells[k + 1].begin, row.cells[k].end + 1) << c.bytes;
    }
    EXPECT_EQ(row.cells.back().end, row.bytes.size()) << c.bytes;
  }
}

TEST(DelimitedTable, RowsEndAtLineEndsOutsideQuotes) {
  const std::vector<TableRow> rows = ReadAll("h1,h2\r\n\"a\nb\",1\r\n\r\nc,\"d\r\ne\"\nlast,2", ',');
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].bytes, "h1,h2");
  EXPECT_EQ(rows[0].lineEnd, "\r\n");
  EXPECT_EQ(Texts(rows[1]), (std::vector<std::string>{"a\nb", "1"}));
  EXPECT_TRUE(rows[2].Blank());
  EXPECT_EQ(rows[3].bytes, "c,\"d\r\ne\"");
  EXPECT_EQ(rows[3].lineEnd, "\n");
  EXPECT_EQ(rows[4].bytes, "last,2");  // no line end after the last row
  EXPECT_EQ(rows[4].lineEnd, "");
  EXPECT_FALSE(rows[4].unclosedQuote);
}

TEST(DelimitedTable, AQuoteLeftOpenTakesTheRestOfTheInput) {
  const std::vector<TableRow> rows = ReadAll("a,\"open\nb,c\n", ',');
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].unclosedQuote);
  EXPECT_EQ(Texts(rows[0]), (std::vector<std::string>{"a", "open\nb,c\n"}));
}

TEST(DelimitedTable, DelimiterIsTheMostFrequentOutsideQuotes) {
  EXPECT_EQ(DetectDelimiter("Station,Depth (m),Sal"), ',');
  EXPECT_EQ(DetectDelimiter("Station;Depth (m);Sal"), ';');
  EXPECT_EQ(DetectDelimiter("Station\tDepth, m\tSal, psu"), '\t');  // tie: tab first
  EXPECT_EQ(DetectDelimiter("\"a;b;c\",d,e"), ',');                  // quoted ones do not count
  EXPECT_EQ(DetectDelimiter("TA"), ',');                             // one column
}

TEST(DelimitedTable, CellsWrittenReadBackAsTheSameText) {
  for (const std::string text : {"plain", "", "a,b", "say \"hi\"", "two\nlines", " blank", "1,5"}) {
    for (const char delimiter : {',', ';', '\t'}) {
      std::string out;
      AppendTableCell(out, text, delimiter);
      TableRow row;
      row.bytes = out + delimiter + "x";
      SplitTableRow(row.bytes, delimiter, row.cells);
      ASSERT_EQ(row.cells.size(), 2u) << out;
      EXPECT_EQ(row.cells[0].text, text) << out;
    }
  }
  std::string out;
  AppendTableCell(out, "1,5", ';');
  EXPECT_EQ(out, "1,5");  // quoted only where it has to be
}

}  // namespace
}  // namespace ventiq
