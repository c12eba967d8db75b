// Picture output, free format, the compact form and reading numbers from text.
// Every expectation is a whole string, character for character.
#include "number_text/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ventiq {
namespace {

using I16 = std::int16_t;

struct PictureCase {
  const char* picture;
  std::vector<PictureItem> items;
  const char* expected;
};

std::string Using(const PictureCase& c) {
  std::string out;
  FormatUsing(out, c.picture, c.items);
  return out;
}

// The same text through a picture parsed once and used twice.
std::string UsingParsed(const PictureCase& c) {
  const ParsedPicture parsed(c.picture);
  std::string first = "[";
  parsed.Format(first, c.items);
  std::string out;
  parsed.Format(out, c.items);
  return first == "[" + out ? out : "differs between two uses: " + first;
}

// Every case holds for FormatUsing and for the parsed picture alike.
void ExpectAll(const std::vector<PictureCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(Using(c), c.expected) << "picture \"" << c.picture << "\"";
    EXPECT_EQ(UsingParsed(c), c.expected) << "parsed picture \"" << c.picture << "\"";
  }
}

TEST(FormatUsing, ScreenPictures) {
  ExpectAll({
      {"    Choose one of the following (#): ", {I16{3}}, "    Choose one of the following (3): "},
      {"    Choose one of the following (#): ", {I16{12}}, "    Choose one of the following (%12): "},
      {" #.####, ####.#, ", {7.9f, 600.04f}, " 7.9000,  600.0, "},
      {" #.####, ####.#, ", {-999.0f, 350.0f}, " %-999.0000,  350.0, "},
      {"    TA   = ####.# ", {0.02f}, "    TA   =    0.0 "},
      {"    TA   = ####.# ", {-0.03f}, "    TA   =   -0.0 "},
      {"Temp = ##.## deg C       Temp = ##.## deg C ", {20.0f, 5.0f}, "Temp = 20.00 deg C       Temp =  5.00 deg C "},
      {"Pres = ##### dbar        Pres = ##### dbar ", {0.0f, 4000.6f}, "Pres =     0 dbar        Pres =  4001 dbar "},
      {"    ERROR ###: ", {I16{62}}, "    ERROR  62: "},
      {"    Do you want a missing value flag? (&): ", {std::string_view("Y")}, "    Do you want a missing value flag? (Y): "},
      {"    1% K0 at input T               ####.# ", {12.34f}, "    1% K0 at input T                 12.3 "},
  });
}

// Step 1: half away from zero on the stored single as it actually lies.
TEST(FormatUsing, RoundsTheStoredValue) {
  ExpectAll({
      {"#", {2.5f}, "3"},
      {"##", {-2.5f}, "-3"},
      {"#.##", {0.125f}, "0.13"},
      {"#.##", {0.145f}, "0.14"},  // stored 0.144999995...
      {"#.##", {0.155f}, "0.16"},  // stored 0.155000001...
      {"#.##", {2.675f}, "2.67"},  // stored 2.674999952...
      {"#.##", {1.005f}, "1.00"},  // stored 1.004999995...
      {"##.##", {99.995f}, "%100.00"},  // stored 99.995002...; the carry makes a new digit
      {"#.####", {0.5f}, "0.5000"},
      {".##", {0.5f}, ".50"},
      {"#####", {0.4f}, "    0"},
  });
}

// The sign of the unrounded value is kept when the digits round to zero.
TEST(FormatUsing, NegativeValuesRoundingToZero) {
  ExpectAll({
      {"####.#", {-0.03f}, "  -0.0"},
      {"#.####", {-0.00001f}, "-.0000"},
      {"##.##", {-0.004f}, "-0.00"},
      {"###.##", {-0.004f}, " -0.00"},
      {"#####", {-0.4f}, "   -0"},
      {"#", {-0.4f}, "%-0"},
      {".##", {-0.001f}, "%-.00"},
      {"#.####", {-0.5f}, "-.5000"},
      {"#.####", {-0.0f}, "0.0000"},
  });
}

TEST(FormatUsing, Overflow) {
  ExpectAll({
      {"#.##", {12.5f}, "%12.50"},
      {".##", {1.5f}, "%1.50"},
      {"##.##", {123456.0f}, "%123456.00"},       // excess of four: still digits
      {"#.####", {12345.0f}, "%12345.0000"},      // excess of four
      {"#.####", {123456.0f}, "%0.1235E+06"},     // six integer digits
      {"#.####", {-123456.0f}, "%-.1235E+06"},
      {"#.####", {-12345.0f}, "%-.1235E+05"},     // sign and five digits; the mantissa tie goes up
      {"#.####", {999999.0f}, "%0.1000E+07"},     // the mantissa carries into the exponent
      {"##.##", {1234567.0f}, "% 1.23E+06"},      // seven integer digits
      {"##.##", {-1234567.0f}, "%-1.23E+06"},
      {"####.#", {-1.0e9f}, "%-100.0E+07"},
      {".##", {1234567.0f}, "%.12E+07"},          // no integer positions: no sign position
      {".##", {-1234567.0f}, "%-.12E+07"},
      {"#", {I16{-32768}}, "%-3E+04"},
      {"#", {I16{32767}}, "%32767"},
  });
}

TEST(FormatUsing, ItemsAgainstFields) {
  ExpectAll({
      // Items run out: the text after the field without an item is not written.
      {" ####.#, #.####, ", {600.04f}, "  600.0, "},
      {"(#): ", {}, "("},
      // Items outnumber fields: the picture starts again from its beginning.
      {"#.## ", {1.0f, 2.0f, 3.0f}, "1.00 2.00 3.00 "},
      {"(#)", {I16{1}, I16{2}}, "(1)(2)"},
      {" ####.#, #.####, ", {1.0f, 2.0f, 3.0f}, "    1.0, 2.0000,     3.0, "},
      // Literal points and backslashes.
      {"#. #", {I16{3}, I16{4}}, "3. 4"},
      {"     \\ /", {}, "     \\ /"},
      {"\\ /#", {I16{5}}, "\\ /5"},
      // A picture without fields is written once.
      {"    Sal", {1.0f, 2.0f}, "    Sal"},
  });
}

TEST(FormatUsing, TextFields) {
  ExpectAll({
      {"TA    \\    \\ fCO2", {std::string_view("TC")}, "TA    TC     fCO2"},
      {"TA    \\    \\ fCO2", {std::string_view("pCO2  ")}, "TA    pCO2   fCO2"},
      {"TA    \\    \\ fCO2", {std::string_view("alkalinity")}, "TA    alkali fCO2"},
      {"[\\ \\]", {std::string_view("")}, "[   ]"},
      {"[&]", {std::string_view("any length at all")}, "[any length at all]"},
      {"\\  \\|", {std::string_view("ab"), std::string_view("cdefg")}, "ab  |cdef|"},
  });
}

struct FreeCase {
  float value;
  const char* free;
};

// The fields alone, as csv cells: each after the separator, without its
// padding or the overflow marker (a value too wide written in full), for as
// many values as there are fields.
TEST(ParsedPicture, FieldsTrimmed) {
  const struct {
    const char* picture;
    std::vector<float> values;
    const char* expected;
  } cases[] = {
      {" #.####, ####.#, ", {7.9f, 600.04f}, ",7.9000,600.0"},
      {" #.####, ####.#, ", {-999.0f, 350.0f}, ",-999.0000,350.0"},  // %-999.0000 in the picture
      {"##.##, ####.#", {99.995f, -0.03f}, ",100.00,-0.0"},         // %100.00 and "  -0.0"
      {"##.##, ####.#", {123456.0f}, ",123456.00"},                 // one value: one field
      {"#.##", {0.125f, 5.0f}, ",0.13"},                            // one field: one value
      {"#####", {0.4f}, ",0"},
      {"#.####", {1e30f}, ",0.1000E+31"},  // beyond four positions too wide: exponent form
  };
  for (const auto& c : cases) {
    const ParsedPicture parsed(c.picture);
    std::string out = "x";
    parsed.FormatFieldsTrimmed(out, c.values, ',');
    EXPECT_EQ(out, std::string("x") + c.expected) << c.picture;
  }
}

TEST(FormatFree, Floats) {
  const FreeCase cases[] = {
      {17.0f, " 17 "},
      {-3.5f, "-3.5 "},
      {0.25f, " .25 "},
      {0.5f, " .5 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {-999.0f, "-999 "},
      {0.1f, " .1 "},
      {2300.5f, " 2300.5 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {1234567.0f, " 1234567 "},
      {1.0e7f, " 1E+07 "},
      {1.5e7f, " 1.5E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {1.0e-7f, " .0000001 "},
      {1.2e-6f, " .0000012 "},
      {1.5e-7f, " 1.5E-07 "},
      {1.0e-8f, " 1E-08 "},
      {-1.0e-8f, "-1E-08 "},
      {3.4e38f, " 3.4E+38 "},
      {1.0e-40f, " 9.999946E-41 "},       // subnormal, stored 9.9999461e-41
      // Exact ties at the eighth digit go away from zero...
      {12345665.0f, " 1.234567E+07 "},
      {1234566.5f, " 1234567 "},
      {-1234566.5f, "-1234567 "},
      // ...but values stored just off a tie round by where they lie.
      {0.12345675f, " .1234567 "},          // stored 0.1234567463...
      {0.12345665f, " .1234566 "},          // stored 0.1234566494...
      {1.9999999f, " 2 "},                  // stored 1.99999988...: the carry leaves a single digit
  };
  for (const auto& c : cases) {
    std::string out = "x";
    FormatFree(out, c.value);
    EXPECT_EQ(out, std::string("x") + c.free) << "value " << c.value;
    // The compact form is the free format without its outer blanks.
    std::string compact;
    FormatCompact(compact, c.value);
    std::string trimmed = c.free;
    trimmed.pop_back();
    if (trimmed.front() == ' ') trimmed.erase(0, 1);
    EXPECT_EQ(compact, trimmed) << "value " << c.value;
  }
}

TEST(FormatFree, Integers) {
  const struct {
    I16 value;
    const char* free;
  } cases[] = {{0, " 0 "}, {7, " 7 "}, {-1, "-1 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
  for (const auto& c : cases) {
    std::string out;
    FormatFree(out, c.value);
    EXPECT_EQ(out, c.free);
  }
}

struct TextCase {
  const char* text;
  double value;
  std::size_t consumed;
};

TEST(NumberFromText, Syntax) {
  const TextCase cases[] = {
      {"", 0, 0},
      {" ", 0, 0},
      {" 3.7e1x", 37, 6},
      {".5", 0.5, 2},
      {"5.", 5, 2},
      {"word", 0, 0},
      {"x2", 0, 0},
      {"1 2", 12, 3},
      {"\t\n 42  ", 42, 5},
      {"\r42", 0, 0},                 // a carriage return is not skipped at the start
      {"4\r2", 42, 3},                // but is ignored inside
      {"- 5", -5, 3},
      {"+7", 7, 2},
      {"-2.5D-1", -0.25, 7},
      {"2.5d+2", 250, 6},
      {"5 E 2", 500, 5},
      {"12E", 12, 3},
      {"12E-", 12, 4},
      {"12 ,3", 12, 2},
      {"1.2.3", 1.2, 3},
      {"1-2", 1, 1},
      {"-", 0, 0},
      {".", 0, 0},
      {"-.", 0, 0},
      {"--5", 0, 0},
      {"007", 7, 3},
      {"0.001", 0.001, 5},
      {"&H1F", 31, 4},
      {"&hff zz", 255, 4},
      {"&O17", 15, 4},
      {"&17", 15, 3},
      {"&18", 1, 2},
      {"&H", 0, 0},
      {"&", 0, 0},
      {"&HG", 0, 0},
      {"2.6", 2.6, 3},
      {"1E-999", 0, 6},
      {"0E999", 0, 5},
  };
  for (const auto& c : cases) {
    std::size_t consumed = 99;
    EXPECT_EQ(NumberFromText(c.text, &consumed), c.value) << "text \"" << c.text << "\"";
    EXPECT_EQ(consumed, c.consumed) << "text \"" << c.text << "\"";
    EXPECT_EQ(NumberFromText(c.text), c.value) << "text \"" << c.text << "\"";
  }
}

TEST(NumberFromText, ExponentOverflowGivesInfinity) {
  EXPECT_EQ(NumberFromText("1E999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(NumberFromText("-1D99999999999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(NumberFromText("0.000001E310"), 1e304);
}

TEST(NumberFromText, LooksAtMost128Characters) {
  // After the leading blanks: a 1 and 127 zeros are read, the 129th character is not.
  const std::string text = "   1" + std::string(127, '0') + "0";
  std::size_t consumed = 0;
  EXPECT_EQ(NumberFromText(text, &consumed), 1e127);
  EXPECT_EQ(consumed, 3u + 128u);
  EXPECT_EQ(NumberFromText(std::string(200, ' ') + "5"), 5);  // leading blanks do not count
}

TEST(NearestInteger, HalvesToEvenAndClamps) {
  const struct {
    double number;
    I16 expected;
  } cases[] = {
      {2.6, 3},       {2.4, 2},         {2.5, 2},       {3.5, 4},         {-2.5, -2},
      {-3.5, -4},     {-2.6, -3},       {0.49999999999999994, 0},         {-0.0, 0},
      {32766.5, 32766}, {32767.5, 32767}, {40000, 32767}, {-32768.5, -32768}, {-1e300, -32768},
      {std::numeric_limits<double>::infinity(), 32767}, {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestInteger(c.number), c.expected) << "number " << c.number;
  EXPECT_EQ(NearestInteger(NumberFromText("x")), 0);
}

}  // namespace
}  // namespace ventiq
