// The content lint: sentences are found across line ends, TABs and page breaks, a long one met a
// second time is named with both places, and lines padded with spaces are found on CR and CR LF
// pages alike.
#include "text_lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl2::kit {
namespace {

std::vector<std::string> Messages(const LintReport& report) {
  std::vector<std::string> messages;
  for (const LintProblem& problem : report.problems) messages.push_back(problem.message);
  return messages;
}

TEST(TextLint, ALongSentenceMetAgainIsNamedWithItsFirstPlace) {
  // The sentence of item 4 runs over a line end, a TAB and its page break; item 7 has it on one
  // line. Short sentences ("Igen, igen.") may come back.
  const std::vector<LintPage> pages = {
      {4, 1, "\tA floppy lemezt a fi\xA2kban\r\nhagytuk,"},
      {4, 2, "\tmert ott volt a helye. Igen, igen."},
      {7, 1, "Igen, igen. A floppy lemezt a fi\xA2kban hagytuk, mert ott volt a helye!\r\n"},
      {7, 2, "A floppy lemezt a fi\xA2kban hagytuk, mert ott volt a helye.\r\n"},
  };
  const LintReport report = LintArticles(pages, {});
  EXPECT_EQ(Messages(report),
            std::vector<std::string>{
                "item 7, page 2: \"A floppy lemezt a fiókban hagytuk, mert ott volt a helye.\" "
                "stands also in item 4, page 1"});
  EXPECT_EQ(report.sentences, 3u);
  EXPECT_EQ(report.distinctSentences, 2u) << "the ! makes a sentence of its own";
}

TEST(TextLint, ARefrainMayStandTwiceAndAMarkInsideAWordEndsNoSentence) {
  const std::string refrain = "Folytatjuk a k\x94vetkez\x93 sz\xA0mban!";
  const std::string first = "A v\x82ge a MAIN.PAS f\xA0jlban van, 3.5 perc alatt.\r\n" + refrain;
  const std::string second = refrain + "\r\n";
  const std::vector<LintPage> pages = {{27, 1, first}, {27, 2, second}};
  const std::vector<std::string> refrains = {refrain};
  const LintReport report = LintArticles(pages, refrains);
  EXPECT_TRUE(report.problems.empty()) << Messages(report).front();
  EXPECT_EQ(report.sentences, 3u);
  EXPECT_EQ(LintArticles(pages, {}).problems.size(), 1u);
}

TEST(TextLint, LinesEndingInMoreThanOneSpaceAreNamed) {
  const std::vector<LintPage> pages = {
      {8, 1, "egy \rket  \rharom\r   "},              // CR alone; the page's last line too
      {9, 1, "elso   \r\nmasodik \r\nharmadik\r\n"},  // one space is no padding
  };
  EXPECT_EQ(Messages(LintArticles(pages, {})),
            (std::vector<std::string>{"item 8, page 1, line 2: ends in 2 spaces",
                                      "item 8, page 1, line 4: ends in 3 spaces",
                                      "item 9, page 1, line 1: ends in 3 spaces"}));
}

}  // namespace
}  // namespace tl2::kit
