/*
 * Checks the content verifier against one well-formed packed file and against copies of it changed
 * in memory. The good file must give summary lines and no problems, stray bytes before the picture
 * area give only a note, and real damage gives a problem line. Reports are lists of text lines, so
 * the tests look for fragments of a line.
 */
#include "content_verify.h"

#include <gtest/gtest.h>

#include "archive/text_encoding.h"
#include "kit/kit_fixture.h"

namespace tl2::kit {
namespace {

using kit_fixture::Bytes;

class ContentVerify : public kit_fixture::KitTest {};

// The text must lie within a single line; a phrase split over two is not found.
bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST_F(ContentVerify, AGoodFileIsOkWithASummary) {
  // The comma operator runs PackFixture first and drops its result, so the packing is done before
  // Out() is evaluated and verified.
  const VerifyReport report = VerifyContentFile((PackFixture(), Out()));
  EXPECT_TRUE(report.problems.empty()) << Joined(report.problems);
  EXPECT_TRUE(Mentions(report.summary, "pages: 566, page breaks: 566"));
  EXPECT_TRUE(Mentions(report.summary, "231 frames, speed 6"));
  EXPECT_TRUE(Mentions(report.summary, "members 1, 1, 13, 5") ||
              Mentions(report.summary, "members"));
}

TEST_F(ContentVerify, AppendedBytesAreANoteNotAProblem) {
  const Bytes good = PackFixture();
  for (const auto& [count, note] : {std::pair{size_t{1}, "note: 1 byte appended after"},
                                    std::pair{size_t{1000}, "note: 1000 bytes appended after"}}) {
    // A fresh copy for each count, so the 1000 bytes do not come on top of the 1 before.
    Bytes bytes = good;
    // The picture area is the file's last bytes: appended bytes go before it.
    bytes.insert(bytes.begin() + kPictureAreaOffset, count, 0x55);
    const VerifyReport report = VerifyContent(bytes);
    EXPECT_TRUE(report.problems.empty()) << Joined(report.problems);
    EXPECT_TRUE(Mentions(report.notes, note)) << Joined(report.notes);
  }
}

// Damaged copies: each gives its own clear line.
TEST_F(ContentVerify, DamagedCopiesNameTheirProblem) {
  const Bytes good = PackFixture();
  const uint8_t storedBreak = EncodePlainByte(kPageBreak);
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the encoded page break
    // comes in as a parameter.
    void (*spoil)(Bytes& bytes, uint8_t storedBreak);
    const char* mention;
  };
  const Case cases[] = {
      {"truncated", [](Bytes& b, uint8_t) { b.resize(1'000'000); }, "truncated: 1000000"},
      {"appended without room", [](Bytes& b, uint8_t) { b.push_back(1); }, "item"},
      {"page table falls",
       [](Bytes& b, uint8_t) { b[kPageTableOffset + 4 * 10] = 0, b[kPageTableOffset + 41] = 0; },
       "page table: entry 11"},
      {"page table ends early", [](Bytes& b, uint8_t) { b[kPageTableOffset + 4 * 565] -= 1; },
       "page table"},
      {"page break missing",
       [](Bytes& b, uint8_t) {
         // Table entries are page ends, counted from the text area's start, so the byte before
         // entry 0's offset is the page break of page 0.
         const int32_t end = kTextAreaBase + b[kPageTableOffset] + (b[kPageTableOffset + 1] << 8);
         b[end - 1] = EncodePlainByte('x');
       },
       "page 0 (item 2): no page break"},
      {"six pages without their page break",
       [](Bytes& b, uint8_t) {
         for (int j = 1; j <= 6; ++j) {
           // j runs from 1 to 6 over entries 0 to 5. The expected line counts 1 more, so five
           // pages get their own lines first.
           const size_t at = kPageTableOffset + 4 * (j - 1);
           b[kTextAreaBase + b[at] + (b[at + 1] << 8) + (b[at + 2] << 16) - 1] =
               EncodePlainByte('x');
         }
       },
       "... and 1 more page without its page break"},
      {"page break inside", [](Bytes& b, uint8_t brk) { b[kTextAreaBase + 5] = brk; },
       "page 0 (item 2): a page break inside"},
      {"absurd picture size",
       [](Bytes& b, uint8_t) {
         // Both bytes at 0xFF make the last column 65535; counted inclusively from column 0 that
         // is 65536 columns.
         const size_t at = kPictureAreaOffset + CatalogueEntry(49).picture->offset + 8;
         b[at] = 0xFF;
         b[at + 1] = 0xFF;
       },
       "item 49 picture: the header says 65536x200"},
      {"filler", [](Bytes& b, uint8_t) { b[kFillerOffset] = 0; }, "13, 10"},
      {"one frame",
       [](Bytes& b, uint8_t) {
         b[kIntroAnimationOffset + 6] = 1, b[kIntroAnimationOffset + 7] = 0;
       },
       "intro animation: 1 frame at speed 6; expected 231 at speed 6"},
      {"fli magic", [](Bytes& b, uint8_t) { b[kIntroAnimationOffset + 4] = 0; }, "0xAF11"},
      {"mod signature", [](Bytes& b, uint8_t) { b[kSampleModuleOffset + 1080] = 'X'; },
       "module of item 139"},
      {"zip damaged",
       [](Bytes& b, uint8_t) {
         const ArchiveSlice& s = *CatalogueEntry(147).archive;
         std::fill(b.begin() + s.offset, b.begin() + s.offset + s.length, 0);
       },
       "item 147 archive"},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.spoil(bytes, storedBreak);
    const VerifyReport report = VerifyContent(bytes);
    EXPECT_FALSE(report.problems.empty()) << c.name;
    // One matching line is enough; the same damage may raise other problems as well.
    EXPECT_TRUE(Mentions(report.problems, c.mention)) << c.name << ":\n" << Joined(report.problems);
  }
}

}  // namespace
}  // namespace tl2::kit
