// The pieces of the output file from known values: which value goes into
// which picture for each pair, the tail and its flag, the header lines, and
// the given values of a record taken into the carbonate state.
#include <gtest/gtest.h>

#include <string>

#include "core/output_target.h"
#include "support/scripted_backend.h"
#include "batch/batch.h"
#include "files/file_io.h"
#include "batch/batch_output.h"
#include "batch_test_support.h"

namespace ventiq::testing {
namespace {

// Each test fills a fresh ProgramState with known values, calls one writer and compares the exact
// bytes that reach piece.out with literal text. The writers take both the console and the state,
// because the same text can appear on the screen and in the file. Text read back through Written()
// is cumulative, so a test either grows its expected string or opens the file again. The last test
// needs no file: it checks the way in, from the two numbers of a record to the state's fields.
class BatchOutputTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    // The base class goes first: the file is opened by a bare name but read back from dir_, so the
    // scratch directory must be in place before OpenFile.
    ScratchDirectoryTest::SetUp();
    state.options.inputMode = "YES";
    state.files.output = OutputTarget::OpenFile("piece.out");
  }
  // What has been written to the target so far.
  std::string Written() {
    // Without the flush, text still buffered in the target would be absent from the file when it
    // is read.
    state.files.output->Flush();
    return ReadFile(dir_ / "piece.out");
  }

  // Declared before the console, which is built on it: members are constructed in this order and
  // destroyed in reverse.
  ScriptedBackend backend;
  Console console{backend};
  ProgramState state;
};

struct PairCase {
  InputPair pair;
  const char* co2;
  const char* piece;
};

// The piece holds the two values that are calculated, not the given ones: pair 1 is given TA and
// TC, so it writes pH and the gas. The first two rows must stay first, since the screen check at
// the end expects their 34 characters.
const PairCase kPairCases[] = {
    {1, "f", " 7.9000,  600.0, "}, {1, "p", " 7.9000,  602.5, "}, {2, "f", " 2100.0,  600.0, "},
    {3, "f", " 2100.0, 7.9000, "}, {4, "p", " 2300.0,  602.5, "}, {5, "f", " 2300.0, 7.9000, "},
    {6, "f", " 2300.0, 2100.0, "},
};

TEST_F(BatchOutputTest, PairValuesGoIntoThePictureOfThePair) {
  // All five quantities are set to different values, so a wrong choice shows in the text. They are
  // held per mol and atm and printed times 1000000: 0.0023 becomes 2300.0.
  state.input.ta = 0.0023f;
  state.input.tc = 0.0021f;
  state.workPh = 7.9f;
  state.workFco2 = 0.0006f;
  state.workPco2 = 0.0006025f;
  std::string expected;
  for (const PairCase& c : kPairCases) {
    state.options.inputPair = c.pair;
    state.options.co2Choice = c.co2;
    WritePairValues(console, state);
    expected += c.piece;
    EXPECT_EQ(Written(), expected) << "pair " << c.pair << " " << c.co2;
  }
  // Shown on the screen as written.
  EXPECT_EQ(console.Screen().RowText(1).substr(0, 34), " 7.9000,  600.0,  7.9000,  602.5, ");
}

TEST_F(BatchOutputTest, ResultTailWithAndWithoutTheFlag) {
  state.phOut = 8.1542f;
  state.fco2Out = 0.000295f;
  state.pco2Out = 0.0123456f;  // too wide for its field
  // Filled by position: the first two entries print as 1928.2 and 152.8, the eighth and ninth as
  // 3.65 and 2.37. Reordering the fields of DerivedResults would break this silently.
  state.derivedIn = {0.0019282f, 0.0001528f, 0, 0, 0, 0, 0, 3.65f, 2.37f, 0};
  state.derivedOut = {0.0019409f, 0.0000437f, 0, 0, 0, 0, 0, 13.4f, -0.03f, 0};
  state.flagValue = -9;
  WriteResultTail(console, state);
  // With "N" the line ends after the last value; before this, the flag value -9 follows it. The
  // option "p" switches the gas column to pco2Out, whose 12345.6 is printed in full behind a "%"
  // instead of being cut.
  state.batch.mvFlag = "N";
  state.options.co2Choice = "p";
  WriteResultTail(console, state);
  EXPECT_EQ(Written(),
            " 8.1542,  295.0,  3.65,  2.37, 13.40, -0.03, 1928.2, 152.8, 1940.9,  43.7 , -9\r\n"
            " 8.1542, %12345.6,  3.65,  2.37, 13.40, -0.03, 1928.2, 152.8, 1940.9,  43.7 \r\n");
}

// The value is repeated as often as the last argument says, joined by bare commas, and 0.5 loses
// its leading zero.
TEST_F(BatchOutputTest, FillerLineIsCompact) {
  WriteFillerLine(console, state, -999, 3);
  WriteFillerLine(console, state, 0.5f, 2);
  EXPECT_EQ(Written(), "-999,-999,-999\r\n.5,.5\r\n");
}

struct HeaderCase {
  ConstantsChoice constants;
  Kso4Choice kso4;
  PhScale scale;
  const char* line;
};

// Freshwater names neither the KSO4 source nor the pH scale, although both are set, and its line
// has no trailing blank as the others do.
const HeaderCase kHeaderCases[] = {
    {1, 1, PhScale::Total, "Constants: Roy et al; KSO4 from Dickson; pH on the total scale "},
    {2, 2, PhScale::Seawater, "Constants: Goyet and Poisson; KSO4 from Khoo et al; pH on the seawater scale "},
    {3, 1, PhScale::Free, "Constants: Hansson refit by Dickson and Millero; KSO4 from Dickson; pH on the free scale "},
    {4, 1, PhScale::Nbs,
     "Constants: Mehrbach et al refit by Dickson and Millero; KSO4 from Dickson; pH on the NBS scale "},
    {5, 2, PhScale::Total,
     "Constants: Hansson and Mehrbach et al refit by Dickson and Millero; KSO4 from Khoo et al; pH on the total "
     "scale "},
    {6, 1, PhScale::Nbs, "Constants: GEOSECS; KSO4 from Dickson; pH on the NBS scale "},
    {7, 1, PhScale::Nbs, "Constants: Peng et al; KSO4 from Dickson; pH on the NBS scale "},
    {8, 1, PhScale::Fresh, "Constants: freshwater"},
};

TEST_F(BatchOutputTest, HeaderNamesTheOptions) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.constants);
    // The check reads a fixed line number, so each case needs a file that holds only its own
    // header.
    state.files.output = OutputTarget::OpenFile("piece.out");
    state.options.constantsChoice = c.constants;
    state.options.kso4Choice = c.kso4;
    state.options.phScale = c.scale;
    // The empty answer ends the prompt for extra header lines; it must be queued before the call.
    backend.AddAnswer("");
    WriteBatchHeader(console, state);
    EXPECT_EQ(Lines(Written()).at(1), c.line);
  }
}

TEST_F(BatchOutputTest, HeaderWithUserLinesAndLabels) {
  state.batch.inputFileName = "CRUISE.INP";
  state.batch.outputFileName = "CRUISE.OUT";
  state.batch.idFields = 3;
  state.batch.mvFlag = "N";
  state.options.co2Choice = "p";
  // Pair 5 is given TC and the gas, so their labels come first and the calculated TA and pHinp
  // follow.
  state.options.inputPair = 5;
  // Only an empty line stops the entry: the line of three blanks is written to the file like the
  // one before it, and the quotes pass through unchanged.
  for (const char* line : {"Cruise 12, leg \"B\"", "   ", ""}) backend.AddAnswer(line);
  WriteBatchHeader(console, state);
  // The first line carries the current date, which MaskDate replaces so that the expected text
  // holds on any day.
  EXPECT_EQ(MaskDate(Written()),
            "VENTIQ output from input file CRUISE.INP on MM-DD-YYYY\r\n"
            "Constants: Roy et al; KSO4 from Dickson; pH on the total scale \r\n"
            "Cruise 12, leg \"B\"\r\n"
            "   \r\n"
            "ID1, ID2, ID3, Sal, TP, TSi, Tinp, Pinp, Tout, Pout, TC, pCO2inp, TA, pHinp, pHout, pCO2out, OmegaCainp, "
            "OmegaArinp, OmegaCaout, OmegaArout, HCO3inp,CO3inp, HCO3out, CO3out\r\n");
  // The screen: the heading, the two lines, the invitation and what was typed.
  const ScreenModel& asked = backend.Snapshots().front();
  EXPECT_EQ(Rows(asked, 1, 6).substr(0, 48), "The following lines are printed on file CRUISE.O");
  EXPECT_EQ(Rows(asked, 4, 6),
            "\n"
            "Enter other lines here to be printed on the output file (<enter> to stop):\n"
            "\n");
}

struct GivenCase {
  InputPair pair;
  const char* co2;
  float ta, tc, ph, fco2, pco2;  // expected; -1 where the value stays as it was
};

// No case expects a negative result, so -1 marks a field that was not touched.
constexpr float kKept = -1;
constexpr float kMicro = 0.000001f;
// Multiplies in double by the single-precision constant and rounds once at the end. The results
// are compared exactly, so a change in the order of rounding here can fail the test by the last
// bit.
float Micro(float value) { return static_cast<float>(static_cast<double>(value) * kMicro); }

TEST(TakeGivenValues, GivenValuesByPairAndGasOption) {
  const float g1 = 2300, g2 = 400;  // pH values are taken as they are
  // Fugacity is pressure times this factor: a given fCO2 of 400 yields a pCO2 of about 401.28, a
  // given pCO2 of 400 an fCO2 of about 398.72.
  const float ff = 0.9968f;
  const float fco2 = Micro(g2);
  const float pco2FromF = static_cast<float>(static_cast<double>(fco2) / ff);
  const float fco2FromP = static_cast<float>(static_cast<double>(Micro(g2)) * ff);
  // Pairs 3, 5 and 6 contain the gas and so appear with both options; each fills fCO2 and pCO2
  // together, whichever was given.
  const GivenCase cases[] = {
      {1, "f", Micro(g1), Micro(g2), kKept, kKept, kKept},
      {2, "f", Micro(g1), kKept, g2, kKept, kKept},
      {3, "f", Micro(g1), kKept, kKept, fco2, pco2FromF},
      {3, "p", Micro(g1), kKept, kKept, fco2FromP, Micro(g2)},
      {4, "f", kKept, Micro(g1), g2, kKept, kKept},
      {5, "f", kKept, Micro(g1), kKept, fco2, pco2FromF},
      {5, "p", kKept, Micro(g1), kKept, fco2FromP, Micro(g2)},
      {6, "f", kKept, kKept, g1, fco2, pco2FromF},
      {6, "p", kKept, kKept, g1, fco2FromP, Micro(g2)},
  };
  for (const GivenCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.pair) + c.co2);
    ProgramState state;
    state.input.ta = state.input.tc = state.workPh = state.workFco2 = state.workPco2 = kKept;
    state.options.inputPair = c.pair;
    state.options.co2Choice = c.co2;
    // Must be set before the call, which converts between the two gas values with it.
    state.fugacityFactor = ff;
    state.given1 = g1;
    state.given2 = g2;
    TakeGivenValues(state);
    EXPECT_EQ(state.input.ta, c.ta);
    EXPECT_EQ(state.input.tc, c.tc);
    EXPECT_EQ(state.workPh, c.ph);
    EXPECT_EQ(state.workFco2, c.fco2);
    EXPECT_EQ(state.workPco2, c.pco2);
  }
}

}  // namespace
}  // namespace ventiq::testing
