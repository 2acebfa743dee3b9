#include "content_verify.h"

#include <algorithm>

#include "archive/catalogue_table.h"
#include "archive/text_encoding.h"
#include "content_pack.h"
#include "fli_format.h"
#include "kit_file_io.h"
#include "kit_text.h"
#include "mod_format.h"
#include "pcx_format.h"
#include "records/archive_layout.h"
#include "zip_format.h"

namespace tl2::kit {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kFirstUtilityItem = 145;
constexpr int kLastUtilityItem = 148;
// Damage tends to repeat; past this many lines of one kind the rest is counted, not listed.
constexpr int kProblemsListedPerKind = 5;

int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}

// Collects lines of one kind, listing the first few.
struct Limited {
  VerifyReport& report;
  int count = 0;
  void Add(std::string line) {
    if (++count <= kProblemsListedPerKind) report.problems.push_back(std::move(line));
  }
  // `one` and `many` follow "more": "page without its page break", "pages without their ...".
  void Close(std::string_view one, std::string_view many) {
    const int more = count - kProblemsListedPerKind;
    if (more <= 0) return;
    report.problems.push_back("... and " + std::to_string(more) + " more " +
                              std::string(more == 1 ? one : many));
  }
};

// The article whose pages include page j, for messages.
int ItemOfPage(int page) {
  int first = 0;
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) != ItemKind::kArticle) continue;
    first += CatalogueEntry(item).pageCount;
    if (page < first) return item;
  }
  return 0;
}

void CheckFiller(const Bytes& bytes, VerifyReport& report) {
  if (bytes[kFillerOffset] != 13 || bytes[kFillerOffset + 1] != 10) {
    report.problems.push_back("the two bytes at 640686 are not 13, 10");
  }
}

void CheckPages(const Bytes& bytes, VerifyReport& report) {
  const uint8_t stored = EncodePlainByte(kPageBreak);
  const auto area = bytes.begin() + kTextAreaBase;
  const auto breaks = std::count(area, area + kTextAreaSize, stored);
  std::vector<int32_t> starts;
  std::string error;
  if (!ReadPageStarts(bytes, starts, error)) {
    report.problems.push_back("page table: " + error);
    return;
  }
  Limited missing{report};
  Limited inside{report};
  int32_t shortest = kTextAreaSize;
  int32_t longest = 0;
  for (int j = 0; j < kPageCount; ++j) {
    const int32_t begin = starts[j];
    const int32_t end = starts[j + 1];
    shortest = std::min(shortest, end - begin);
    longest = std::max(longest, end - begin);
    const std::string page =
        "page " + std::to_string(j) + " (item " + std::to_string(ItemOfPage(j)) + ")";
    if (DecodeStoredByte(bytes[end - 1]) != kPageBreak)
      missing.Add(page + ": no page break at its end");
    if (std::find(bytes.begin() + begin, bytes.begin() + end - 1, stored) !=
        bytes.begin() + end - 1) {
      inside.Add(page + ": a page break inside the page");
    }
  }
  missing.Close("page without its page break", "pages without their page break");
  inside.Close("page with a page break inside", "pages with a page break inside");
  report.summary.push_back("pages: " + std::to_string(kPageCount) +
                           ", page breaks: " + std::to_string(breaks) + ", page lengths " +
                           std::to_string(shortest) + ".." + std::to_string(longest) + " bytes");
}

std::string PictureWhat(const PictureSlot& slot) {
  return PictureName(slot) + (slot.item != 0 ? " picture" : "");
}

void CheckPicture(const Bytes& bytes, size_t base, const PictureSlot& slot, VerifyReport& report) {
  const uint8_t* data = bytes.data() + base + slot.slice->offset;
  const size_t length = static_cast<size_t>(slot.slice->length);
  const std::string what = PictureWhat(slot);
  const std::string problem = PictureHeaderProblem(bytes, base, slot);
  if (!problem.empty()) {
    report.problems.push_back(problem);
    return;
  }
  PcxDecoded decoded;
  std::string error;
  if (!DecodePcx(data, length, decoded, error)) {
    report.problems.push_back(what + ": " + error);
  } else if (!decoded.markerAfterData || decoded.dataEnd + kPcxTrailerSize != length) {
    report.problems.push_back(what +
                              ": the 0Ch marker and palette do not follow the image data "
                              "and end the slot");
  }
}

void CheckPictures(const Bytes& bytes, VerifyReport& report) {
  const size_t base = bytes.size() - static_cast<size_t>(kPictureAreaSize);
  const size_t before = report.problems.size();
  for (const PictureSlot& slot : PictureSlots()) CheckPicture(bytes, base, slot, report);
  if (report.problems.size() == before) {
    report.summary.push_back("pictures: " + std::to_string(PictureSlots().size()) +
                             " PCX, sizes as in the catalogue, picture area at " +
                             std::to_string(base));
  }
}

void CheckIntro(const Bytes& bytes, VerifyReport& report) {
  const uint8_t* data = bytes.data() + kIntroAnimationOffset;
  FliHeader header;
  ReadFliHeader(data, kIntroAnimationLength, header);
  if (header.magic != kFliMagic) {
    report.problems.push_back("intro animation: no FLI magic 0xAF11");
    return;
  }
  if (header.frames != kIntroFrameCount || header.speed != kIntroSpeed) {
    report.problems.push_back("intro animation: " + Counted(header.frames, "frame") + " at speed " +
                              std::to_string(header.speed) + "; expected " +
                              std::to_string(kIntroFrameCount) + " at speed " +
                              std::to_string(kIntroSpeed));
  }
  size_t end = 0;
  std::string error;
  if (!WalkFliFrames(data, kIntroAnimationLength, end, error)) {
    report.problems.push_back("intro animation: " + error);
    return;
  }
  report.summary.push_back("intro: FLI, " + std::to_string(header.frames) + " frames, speed " +
                           std::to_string(header.speed));
}

void CheckModules(const Bytes& bytes, VerifyReport& report) {
  const struct {
    const char* name;
    int32_t offset;
    int32_t length;
  } modules[] = {{"first module", kFirstModuleOffset, kFirstModuleLength},
                 {"module of item 139", kSampleModuleOffset, kSampleModuleLength}};
  int good = 0;
  for (const auto& module : modules) {
    std::string error;
    if (CheckMod(bytes.data() + module.offset, static_cast<size_t>(module.length), error)) {
      ++good;
    } else {
      report.problems.push_back(std::string(module.name) + ": " + error);
    }
  }
  if (good == 2) report.summary.push_back("modules: 2 with the M.K. signature");
}

void CheckUtilities(const Bytes& bytes, VerifyReport& report) {
  std::string members;
  for (int item = kFirstUtilityItem; item <= kLastUtilityItem; ++item) {
    const ArchiveSlice& slice = *CatalogueEntry(item).archive;
    const Bytes zip(bytes.begin() + slice.offset, bytes.begin() + slice.offset + slice.length);
    std::string error;
    const int count = ZipMemberCount(zip, error);
    const std::string what = "item " + std::to_string(item) + " archive";
    if (count < 0) {
      report.problems.push_back(what + ": " + error);
    } else if (count != slice.members) {
      report.problems.push_back(what + ": " + Counted(count, "member") + ", expected " +
                                std::to_string(slice.members));
    }
    members += (members.empty() ? "" : ", ") + std::to_string(count);
  }
  report.summary.push_back("utilities: 4 ZIP, members " + members + " (items 145..148)");
}

}  // namespace

std::string PictureHeaderProblem(const Bytes& bytes, size_t base, const PictureSlot& slot) {
  const std::string what = PictureWhat(slot);
  const size_t at = base + static_cast<size_t>(slot.slice->offset);
  PcxHeader header;
  if (at > bytes.size() ||
      !ReadPcxHeader(bytes.data() + at, std::min(bytes.size() - at, size_t(slot.slice->length)),
                     header) ||
      !IsMagazinePcx(header)) {
    return what + ": no PCX signature 10, 5, 1, 8 with one plane";
  }
  const int width = header.xmax + 1;
  const int height = header.ymax + 1;
  if (width == slot.slice->width && height == slot.slice->height) return "";
  return what + ": the header says " + std::to_string(width) + "x" + std::to_string(height) +
         ", the catalogue's size is " + std::to_string(slot.slice->width) + "x" +
         std::to_string(slot.slice->height);
}

bool ReadPageStarts(const Bytes& bytes, std::vector<int32_t>& starts, std::string& error) {
  if (bytes.size() < static_cast<size_t>(kPageTableOffset + kPageTableSize)) {
    error = "the file ends before the page table";
    return false;
  }
  starts.assign(1, kTextAreaBase);
  for (int j = 1; j <= kPageCount; ++j) {
    const int64_t start =
        static_cast<int64_t>(Le32(bytes.data() + kPageTableOffset + 4 * (j - 1))) + kTextAreaBase;
    if (start <= starts.back() || start > kPageTableOffset) {
      error = "entry " + std::to_string(j) + " (" + std::to_string(start) +
              ") does not rise strictly inside the text area after " +
              std::to_string(starts.back());
      return false;
    }
    starts.push_back(static_cast<int32_t>(start));
  }
  if (starts.back() != kPageTableOffset) {
    error = "the last entry ends the pages at " + std::to_string(starts.back()) + ", not at " +
            std::to_string(kPageTableOffset);
    return false;
  }
  return true;
}

VerifyReport VerifyContent(const Bytes& bytes) {
  VerifyReport report;
  if (bytes.size() < static_cast<size_t>(kArchiveFileSize)) {
    report.problems.push_back("truncated: " + std::to_string(bytes.size()) +
                              " bytes, the layout needs " + std::to_string(kArchiveFileSize));
    return report;
  }
  const size_t extra = bytes.size() - static_cast<size_t>(kArchiveFileSize);
  std::string size = "size: " + std::to_string(bytes.size()) + " bytes";
  if (extra > 0) {
    report.notes.push_back("note: " + Counted(static_cast<int64_t>(extra), "byte") +
                           " appended after the standard size; they shift the picture "
                           "area to " +
                           std::to_string(kPictureAreaOffset + extra));
    size += " (" + std::to_string(extra) + " appended)";
  } else {
    size += " (the standard size)";
  }
  report.summary.push_back(size);
  CheckFiller(bytes, report);
  CheckPages(bytes, report);
  CheckPictures(bytes, report);
  CheckIntro(bytes, report);
  CheckModules(bytes, report);
  CheckUtilities(bytes, report);
  return report;
}

VerifyReport VerifyContentFile(const std::filesystem::path& path) {
  Bytes bytes;
  std::string error;
  if (!ReadWholeFile(path, bytes, error)) {
    VerifyReport report;
    report.problems.push_back(error);
    return report;
  }
  return VerifyContent(bytes);
}

}  // namespace tl2::kit
