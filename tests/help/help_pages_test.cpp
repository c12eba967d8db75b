// The shape of every help page: how many pages each topic has, the fixed first
// line of each page, and the screen limits (23 lines of at most 80 columns,
// plain printable characters, since the screen holds one character per cell).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "help/help_pages.h"

namespace ventiq {
namespace {

// The number of first lines doubles as the expected page count of the topic.
struct TopicCase {
  std::string_view key;
  std::vector<std::string_view> firstLines;  // one per page; empty for a free title line
};

// Entries are matched to HelpTopics by position, so a topic added or moved there needs the same
// change here. The position is also the menu number: Batch stands fifth and is opened by 5.
// Trailing blanks are part of the lines and are compared. The first General line is left empty
// because it is the program title, which has its own test below.
const TopicCase kTopicCases[] = {
    {"General",
     {"",
      "    Every effort has been made to make this program as correct, complete, and ",
      "    In single-input mode, after selection of the various options for the value "}},
    {"pHScales",
     {"    The various pH scales are inter-related by the following equations: ",
      "    The seawater scale was formerly referred to as the total scale, and "}},
    {"fCO2pCO2", {"    The fugacity of CO2 (fCO2) in water is defined to be the fugacity of CO2 "}},
    {"KSO4", {"    KSO4 is defined to be the dissociation constant for the reaction "}},
    {"Batch",
     {"    Batch-input mode is designed to be used with large data sets such as ",
      "    It is VERY IMPORTANT that the input data are in the correct format and ",
      "    Since a data set may contain values which are missing or unknown, the user ",
      "    The output file will contain header lines with the following: "}},
    {"GEOSECS",
     {"    The GEOSECS option was designed to replicate the calculations performed ",
      "    A fit for fH was also given (for salinities 20 to 40) and is used to "}},
    {"Peng", {"    This choice replicates the calculation scheme of Peng et al, Tellus 39B: "}},
    {"Freshwater", {"    For the freshwater option only [HCO3], [CO3], [OH], and [H] are included "}},
    {"Pressure", {"    The equilibrium constants depend on pressure as well as temperature and "}},
    {"Calcium", {"    The solubility product (Ksp) is calculated for both calcite and aragonite "}},
    {"Alkalinity", {"    The definition of alkalinity (TA) used in this program for constant choices "}},
    {"Revelle", {"    The Revelle, or homogeneous buffer, factor is the % change in fCO2 "}},
    {"Constants",
     {"    Constants are converted to the appropriate pH scale and concentration ",
      "    The value of KB (for boric acid), in constant choices 1 to 5, is from ",
      "    Several determinations of K1 and K2 of carbonic acid have been made: ",
      "    References are: "}},
};

TEST(HelpPages, TopicsComeInMenuOrderWithTheirPageCountsAndFirstLines) {
  const auto topics = HelpTopics();
  // The loop uses one index for both lists, so unequal sizes must stop the test before kTopicCases
  // is read past its end.
  ASSERT_EQ(topics.size(), std::size(kTopicCases));
  for (std::size_t t = 0; t < topics.size(); ++t) {
    const TopicCase& expected = kTopicCases[t];
    SCOPED_TRACE(std::string(expected.key));
    EXPECT_EQ(topics[t].key, expected.key);
    // This has to hold before the page loop, which runs over the expected lines and indexes the
    // real pages with the same number.
    ASSERT_EQ(topics[t].pages.size(), expected.firstLines.size());
    for (std::size_t p = 0; p < expected.firstLines.size(); ++p) {
      ASSERT_FALSE(topics[t].pages[p].empty()) << "page " << p + 1;
      if (!expected.firstLines[p].empty()) {
        EXPECT_EQ(topics[t].pages[p][0], expected.firstLines[p]) << "page " << p + 1;
      }
    }
  }
}

// Goes through the pages as stored, without a console, so a line that is too long is reported by
// topic, page and line rather than as a damaged screen.
TEST(HelpPages, EveryPageFitsTheScreenAboveThePromptRow) {
  for (const HelpTopicEntry& topic : HelpTopics()) {
    for (std::size_t p = 0; p < topic.pages.size(); ++p) {
      const HelpPage page = topic.pages[p];
      SCOPED_TRACE(std::string(topic.key) + " page " + std::to_string(p + 1));
      // Rows 1 to 23 belong to the page; row 24 is where the browser writes its prompt.
      EXPECT_LE(page.size(), static_cast<std::size_t>(kHelpPageLines));
      for (std::size_t l = 0; l < page.size(); ++l) {
        const std::string_view line = page[l];
        EXPECT_LE(line.size(), 80u) << "line " << l + 1 << ": " << line;
        for (char c : line) {
          // Blank to tilde is the printable ASCII range, so tabs, control characters and the bytes
          // of multi-byte characters fail. The cast through unsigned char keeps the reported code
          // positive where char is signed: byte 0xE9 is shown as 233, not -23.
          EXPECT_TRUE(c >= ' ' && c <= '~') << "line " << l + 1 << " has character code "
                                            << static_cast<int>(static_cast<unsigned char>(c));
        }
      }
    }
  }
}

// Looks for the name and the version anywhere in the title, so the spacing and the words around
// them can change freely. A new version number needs a change here.
TEST(HelpPages, GeneralTitleNamesTheProgramAndItsVersion) {
  const std::string_view title = HelpTopics()[0].pages[0][0];
  EXPECT_NE(title.find("VENTIQ"), std::string_view::npos) << title;
  EXPECT_NE(title.find("01.05"), std::string_view::npos) << title;
}

}  // namespace
}  // namespace ventiq
