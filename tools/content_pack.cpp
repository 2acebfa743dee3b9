#include "content_pack.h"

#include <algorithm>
#include <cstdio>

#include "archive/catalogue_table.h"
#include "archive/text_encoding.h"
#include "fli_format.h"
#include "kit_file_io.h"
#include "kit_text.h"
#include "mod_format.h"
#include "pcx_format.h"
#include "png_image.h"
#include "records/archive_layout.h"
#include "zip_format.h"

namespace tl2::kit {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kFormFeed = 0x0C;
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kTab = 9;
constexpr int kScreenLines = 23;
constexpr int kLineCharacters = 79;
constexpr int kFirstUtilityItem = 145;
constexpr int kLastUtilityItem = 148;

using Bytes = std::vector<uint8_t>;

std::string ItemFileName(int item, const char* extension) {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.%s", item, extension);
  return name;
}

// The pack under way: the output image and where the messages go.
struct Packer {
  fs::path src;
  Bytes image = Bytes(static_cast<size_t>(kArchiveFileSize), 0);
  std::string& error;
  std::vector<std::string>* warnings;

  void Warn(std::string text) const {
    if (warnings != nullptr) warnings->push_back(std::move(text));
  }
  void Place(const Bytes& bytes, int32_t offset) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
  }
};

bool TooLarge(const std::string& what, size_t size, size_t limit, std::string& error) {
  if (size <= limit) return false;
  error = what + " is " + std::to_string(size) + " bytes, more than the limit of " +
          std::to_string(limit);
  return true;
}

bool PackProgram(Packer& p) {
  Bytes bytes;
  if (!ReadWholeFile(p.src / "program.exe", bytes, p.error)) return false;
  if (TooLarge("the program image (program.exe)", bytes.size(), kProgramImageSize, p.error)) {
    return false;
  }
  p.Place(bytes, 0);
  return true;
}

// A region whose format pads itself: read, check the limit, pad, place.
template <typename Pad>
bool PackPadded(Packer& p, const fs::path& file, const std::string& what, int32_t offset,
                int32_t length, Pad pad) {
  Bytes bytes;
  if (!ReadWholeFile(p.src / file, bytes, p.error)) return false;
  if (TooLarge(what, bytes.size(), static_cast<size_t>(length), p.error)) return false;
  std::string reason;
  if (!pad(bytes, static_cast<size_t>(length), reason)) {
    p.error = what + ": " + reason;
    return false;
  }
  p.Place(bytes, offset);
  return true;
}

bool PackMedia(Packer& p) {
  return PackPadded(p, "intro.fli", "the intro animation (intro.fli)", kIntroAnimationOffset,
                    kIntroAnimationLength, PadFli) &&
         PackPadded(p, "module1.mod", "the first module (module1.mod)", kFirstModuleOffset,
                    kFirstModuleLength, PadMod) &&
         PackPadded(p, "sample.mod", "the module of item 139 (sample.mod)", kSampleModuleOffset,
                    kSampleModuleLength, PadMod);
}

bool PackUtilities(Packer& p) {
  for (int item = kFirstUtilityItem; item <= kLastUtilityItem; ++item) {
    const ArchiveSlice& slice = *CatalogueEntry(item).archive;
    const fs::path file = fs::path("utilities") / ItemFileName(item, "zip");
    const std::string what = "item " + std::to_string(item) + " (" + file.string() + ")";
    if (!PackPadded(p, file, what, slice.offset, slice.length, PadZip)) return false;
    std::string reason;
    const Bytes placed(p.image.begin() + slice.offset,
                       p.image.begin() + slice.offset + slice.length);
    const int members = ZipMemberCount(placed, reason);
    if (members < 0) {
      p.error = what + ": " + reason;
      return false;
    }
    if (members != slice.members) {
      p.error = what + " holds " + Counted(members, "member") + "; the catalogue says " +
                std::to_string(slice.members);
      return false;
    }
  }
  return true;
}

// --- article pages ---

bool IsValidUtf8(const Bytes& text) {
  for (size_t i = 0; i < text.size();) {
    const uint8_t lead = text[i];
    size_t extra = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
    } else if (lead >= 0x80) {
      return false;
    }
    if (i + extra >= text.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((text[i + k] & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

std::vector<Bytes> SplitPages(const Bytes& text) {
  std::vector<Bytes> pages(1);
  for (uint8_t byte : text) {
    if (byte == kFormFeed) {
      pages.emplace_back();
    } else {
      pages.back().push_back(byte);
    }
  }
  return pages;
}

// Follows the reader's line rules: CR, LF and the 79th character end a line; after a CR has been
// seen only CR moves down. True if the page reaches the bottom before its end.
bool OverflowsScreen(const Bytes& page, bool& crLineEnds) {
  int line = 0;
  int column = 0;
  auto lineEnd = [&] {
    column = 0;
    if (line >= kScreenLines) return true;
    if (!crLineEnds) ++line;
    return false;
  };
  for (uint8_t byte : page) {
    bool full = false;
    if (byte == kTab) continue;
    if (byte == kLf) {
      full = lineEnd();
    } else if (byte == kCr) {
      ++line;
      crLineEnds = true;
      full = lineEnd();
    } else if (++column == kLineCharacters) {
      full = lineEnd();
    }
    if (full) return true;
  }
  return false;
}

// The article's text as code page 437 pages.
bool ReadArticle(const Packer& p, int item, std::vector<Bytes>& pages) {
  Bytes text;
  const fs::path file = p.src / "articles" / ItemFileName(item, "txt");
  if (!ReadWholeFile(file, text, p.error)) {
    p.error = "item " + std::to_string(item) + ": " + p.error;
    return false;
  }
  const bool utf8 = IsValidUtf8(text);
  if (utf8 && text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) {
    text.erase(text.begin(), text.begin() + 3);
  }
  pages = SplitPages(text);
  for (size_t k = 0; utf8 && k < pages.size(); ++k) {
    const std::string_view view(reinterpret_cast<const char*>(pages[k].data()), pages[k].size());
    const std::string converted = Cp437FromTableText(view);
    if (std::count(converted.begin(), converted.end(), '?') !=
        std::count(view.begin(), view.end(), '?')) {
      p.Warn("item " + std::to_string(item) + ", page " + std::to_string(k + 1) +
             ": characters that code page 437 lacks are written as '?'");
    }
    pages[k].assign(converted.begin(), converted.end());
  }
  return true;
}

bool CheckArticle(const Packer& p, int item, const std::vector<Bytes>& pages) {
  const int expected = CatalogueEntry(item).pageCount;
  if (static_cast<int>(pages.size()) != expected) {
    p.error = "item " + std::to_string(item) + " (articles/" + ItemFileName(item, "txt") +
              ") has " + Counted(static_cast<int64_t>(pages.size()), "page") +
              "; the catalogue says " + std::to_string(expected);
    return false;
  }
  bool crLineEnds = false;
  for (size_t k = 0; k < pages.size(); ++k) {
    const std::string where = "item " + std::to_string(item) + ", page " + std::to_string(k + 1);
    if (std::find(pages[k].begin(), pages[k].end(), kPageBreak) != pages[k].end()) {
      p.error = where + ": holds the byte 240 (\xE2\x89\xA1), which would end the page";
      return false;
    }
    if (OverflowsScreen(pages[k], crLineEnds)) {
      p.Warn(where + ": more than " + std::to_string(kScreenLines) +
             " lines; the reader shows the rest as a further screen");
    }
  }
  return true;
}

void PutLe32(Bytes& out, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

bool PackText(Packer& p) {
  Bytes stored;
  std::vector<int32_t> ends;
  for (int item = 1; item <= kItemCount; ++item) {
    if (KindOf(item) != ItemKind::kArticle) continue;
    std::vector<Bytes> pages;
    if (!ReadArticle(p, item, pages) || !CheckArticle(p, item, pages)) return false;
    for (const Bytes& page : pages) {
      for (uint8_t byte : page) stored.push_back(EncodePlainByte(byte));
      stored.push_back(EncodePlainByte(kPageBreak));
      ends.push_back(static_cast<int32_t>(stored.size()));
    }
  }
  if (stored.size() != static_cast<size_t>(kTextAreaSize)) {
    p.error = "the article pages take " + std::to_string(stored.size()) +
              " bytes with their page breaks; the text area holds exactly " +
              std::to_string(kTextAreaSize);
    return false;
  }
  p.Place(stored, kTextAreaBase);
  for (size_t j = 0; j < ends.size(); ++j) {
    PutLe32(p.image, static_cast<size_t>(kPageTableOffset) + 4 * j, ends[j]);
  }
  p.image[kFillerOffset] = kCr;
  p.image[kFillerOffset + 1] = kLf;
  return true;
}

// --- pictures ---

bool SizeMatches(const std::string& what, const PictureSlot& slot, const IndexedImage& image,
                 std::string& error) {
  if (image.width == slot.slice->width && image.height == slot.slice->height) return true;
  error = what + ": the picture is " + std::to_string(image.width) + "x" +
          std::to_string(image.height) + "; the catalogue's size is " +
          std::to_string(slot.slice->width) + "x" + std::to_string(slot.slice->height);
  return false;
}

// A PCX that already fills its slot the way every reader accepts is kept byte for byte.
bool FitsAsItIs(const Bytes& file, const PcxDecoded& decoded, size_t length) {
  return file.size() == length && decoded.markerAfterData && decoded.paletteAtEnd &&
         decoded.dataEnd + kPcxTrailerSize == length &&
         decoded.header.bytesPerLine == decoded.image.width + decoded.image.width % 2;
}

// The picture's .pcx, if there is one, else its .png, as an image (or, for a PCX that fits its
// slot as it is, as the bytes to place); `what` names the file for messages.
bool ReadPicture(Packer& p, const PictureSlot& slot, const std::string& what, IndexedImage& image,
                 Bytes& out) {
  const fs::path base = p.src / "pictures" / slot.stem;
  const size_t length = static_cast<size_t>(slot.slice->length);
  std::string reason;
  if (fs::exists(fs::path(base).replace_extension(".png")) &&
      !fs::exists(fs::path(base).replace_extension(".pcx"))) {
    if (!ReadIndexedPng(fs::path(base).replace_extension(".png"), image, reason)) {
      p.error = what + ": " + reason;
      return false;
    }
    return SizeMatches(what, slot, image, p.error);
  }
  Bytes file;
  if (!ReadWholeFile(fs::path(base).replace_extension(".pcx"), file, p.error)) return false;
  if (TooLarge(what, file.size(), length, p.error)) return false;
  PcxDecoded decoded;
  if (!DecodePcx(file.data(), file.size(), decoded, reason)) {
    p.error = what + ": " + reason;
    return false;
  }
  if (!SizeMatches(what, slot, decoded.image, p.error)) return false;
  if (FitsAsItIs(file, decoded, length)) {
    out = std::move(file);
  } else {
    image = std::move(decoded.image);
  }
  return true;
}

bool LoadPicture(Packer& p, const PictureSlot& slot, Bytes& out) {
  const fs::path base = p.src / "pictures" / slot.stem;
  const bool pcx = fs::exists(fs::path(base).replace_extension(".pcx"));
  if (!pcx && !fs::exists(fs::path(base).replace_extension(".png"))) {
    p.error = DescribePicture(slot) + ": neither " + slot.stem + ".pcx nor " + slot.stem +
              ".png is there";
    return false;
  }
  const std::string what = DescribePicture(slot, pcx ? ".pcx" : ".png");
  IndexedImage image;
  if (!ReadPicture(p, slot, what, image, out)) return false;
  if (!out.empty()) return true;
  std::string reason;
  if (!EncodePcxToLength(image, static_cast<size_t>(slot.slice->length), out, reason)) {
    p.error = what + " " + reason;
    return false;
  }
  return true;
}

bool PackPictures(Packer& p) {
  for (const PictureSlot& slot : PictureSlots()) {
    Bytes pcx;
    if (!LoadPicture(p, slot, pcx)) return false;
    p.Place(pcx, kPictureAreaOffset + slot.slice->offset);
  }
  return true;
}

}  // namespace

bool PackContent(const fs::path& src, const fs::path& out, std::string& error,
                 std::vector<std::string>* warnings) {
  Packer packer{src, Bytes(static_cast<size_t>(kArchiveFileSize), 0), error, warnings};
  if (!fs::is_directory(src)) {
    error = src.string() + ": not a folder";
    return false;
  }
  if (!PackProgram(packer) || !PackMedia(packer) || !PackText(packer) || !PackUtilities(packer) ||
      !PackPictures(packer)) {
    return false;
  }
  return WriteWholeFile(out, packer.image, error);
}

}  // namespace tl2::kit
