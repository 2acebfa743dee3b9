// A small, valid source folder for `tl2kit pack`, built in a temporary folder: tiny assets of
// every format, and article pages that fill the text area exactly.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/catalogue_table.h"
#include "content_pack.h"
#include "content_verify.h"
#include "kit_file_io.h"
#include "pcx_format.h"
#include "png_image.h"
#include "records/archive_layout.h"
#include "zip_format.h"

namespace kit_fixture {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutLe32(Bytes& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

// Appends one frame of the given chunks (each a type and its data).
inline void AppendFliFrame(Bytes& fli, const std::vector<std::pair<uint16_t, Bytes>>& chunks) {
  Bytes frame(16, 0);
  PutLe16(frame, 4, 0xF1FA);
  PutLe16(frame, 6, static_cast<uint16_t>(chunks.size()));
  for (const auto& [type, data] : chunks) {
    Bytes chunk(6, 0);
    PutLe32(chunk, 0, static_cast<uint32_t>(6 + data.size()));
    PutLe16(chunk, 4, type);
    chunk.insert(chunk.end(), data.begin(), data.end());
    frame.insert(frame.end(), chunk.begin(), chunk.end());
  }
  PutLe32(frame, 0, static_cast<uint32_t>(frame.size()));
  fli.insert(fli.end(), frame.begin(), frame.end());
}

// An FLI of `frames` frames at speed 6: a palette and a black screen, then one changed pixel
// line per frame, and the ring frame.
inline Bytes TinyFli(int frames = 231) {
  Bytes fli(128, 0);
  PutLe16(fli, 4, 0xAF11);
  PutLe16(fli, 6, static_cast<uint16_t>(frames));
  PutLe16(fli, 8, 320);
  PutLe16(fli, 10, 200);
  PutLe16(fli, 12, 8);
  PutLe16(fli, 16, 6);
  Bytes colours = {1, 0, 0, 0};  // one packet: skip 0, count 0 = all 256
  for (int i = 0; i < 256; ++i) {
    colours.push_back(static_cast<uint8_t>(i / 4));
    colours.push_back(static_cast<uint8_t>(63 - i / 4));
    colours.push_back(static_cast<uint8_t>((i * 7) % 64));
  }
  AppendFliFrame(fli, {{11, colours}, {13, {}}});
  for (int f = 2; f <= frames + 1; ++f) {
    // LC: first row f % 200, one row, one packet: skip f % 300 columns, 4 pixels of colour f.
    const uint16_t row = static_cast<uint16_t>(f % 200);
    Bytes lc = {static_cast<uint8_t>(row & 0xFF),
                static_cast<uint8_t>(row >> 8),
                1,
                0,
                1,
                static_cast<uint8_t>(f % 250),
                static_cast<uint8_t>(-4),
                static_cast<uint8_t>(f)};
    AppendFliFrame(fli, {{12, lc}});
  }
  PutLe32(fli, 0, static_cast<uint32_t>(fli.size()));
  return fli;
}

// A four-channel module: one pattern with a few notes and one short square-wave sample.
inline Bytes TinyMod(const std::string& title) {
  constexpr size_t kSampleBytes = 64;
  Bytes mod(1084 + 1024, 0);
  std::copy(title.begin(), title.begin() + std::min<size_t>(title.size(), 20), mod.begin());
  const size_t sample = 20;
  const char name[] = "square";
  std::copy(name, name + 6, mod.begin() + sample);
  mod[sample + 22] = 0;
  mod[sample + 23] = kSampleBytes / 2;  // length in words
  mod[sample + 25] = 64;                // volume
  mod[sample + 28] = 0;
  mod[sample + 29] = 1;  // repeat length 1 word: no loop
  mod[950] = 1;          // song length
  mod[951] = 127;
  mod[1080] = 'M';
  mod[1081] = '.';
  mod[1082] = 'K';
  mod[1083] = '.';
  for (int row = 0; row < 64; row += 8) {
    uint8_t* note = mod.data() + 1084 + row * 16;
    note[0] = 0x10;  // sample 1, period 428 (C-2)
    note[1] = 0xAC;
    note[2] = 0x00;
  }
  for (size_t i = 0; i < kSampleBytes; ++i) mod.push_back(i % 16 < 8 ? 0x40 : 0xC0);
  return mod;
}

inline Bytes TinyZip(int members) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < members; ++i) {
    files.push_back({"file" + std::to_string(i) + ".txt", "member " + std::to_string(i) + "\r\n"});
  }
  Bytes zip;
  std::string error;
  EXPECT_TRUE(tl2::kit::BuildZip(files, zip, error)) << error;
  return zip;
}

// Bands of one colour per line with a step in the middle; colours above C0h included.
inline tl2::kit::IndexedImage BandImage(int width, int height) {
  tl2::kit::IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint8_t>(y + (x >= width / 2 ? 1 : 0));
    }
  }
  for (int i = 0; i < 256; ++i) {
    image.palette[i * 3] = static_cast<uint8_t>(i);
    image.palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
    image.palette[i * 3 + 2] = static_cast<uint8_t>(i * 3);
  }
  return image;
}

// The stored length of page j (its text and its page break): the text area shared evenly.
inline size_t PageTextLength(int page) {
  const int base = (tl2::kTextAreaSize - tl2::kPageCount) / tl2::kPageCount;
  const int longer = (tl2::kTextAreaSize - tl2::kPageCount) % tl2::kPageCount;
  return static_cast<size_t>(base + (page < longer ? 1 : 0));
}

// Lines of 60 characters with CR LF, `length` code page 437 bytes in all, opening with an "á":
// UTF-8 (two bytes) or, for `cp437`, its code page 437 byte A0h.
inline std::string PageText(int item, size_t length, bool cp437) {
  std::string text = cp437 ? "\xA0" : "\xC3\xA1";
  size_t stored = 1;
  int column = 1;
  while (stored < length) {
    if (column == 60 && stored + 2 <= length) {
      text += "\r\n";
      stored += 2;
      column = 0;
      continue;
    }
    text += static_cast<char>('a' + (stored + static_cast<size_t>(item)) % 26);
    ++stored;
    ++column;
  }
  return text;
}

// The one article written in code page 437 rather than UTF-8.
inline constexpr int kCp437Article = 3;

inline void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::string error;
  ASSERT_TRUE(tl2::kit::WriteWholeFile(path, bytes, error)) << error;
}

inline std::string Numbered(int item, const char* extension) {
  char name[16];
  std::snprintf(name, sizeof name, "%03d.%s", item, extension);
  return name;
}

// Writes every article: pages of the catalogue's count, joined by one form feed each.
inline void WriteArticles(const fs::path& src) {
  fs::create_directories(src / "articles");
  int page = 0;
  for (int item = 1; item <= tl2::kItemCount; ++item) {
    const tl2::CatalogueItem& entry = tl2::CatalogueEntry(item);
    if (entry.kind != tl2::ItemKind::kArticle) continue;
    std::string text;
    for (int p = 0; p < entry.pageCount; ++p, ++page) {
      if (p > 0) text += '\f';
      text += PageText(item, PageTextLength(page), item == kCp437Article);
    }
    WriteText(src / "articles" / Numbered(item, "txt"), text);
  }
}

// Interface pictures and every second item picture as PCX, the rest as PNG.
inline void WritePictures(const fs::path& src) {
  fs::create_directories(src / "pictures");
  bool asPcx = true;
  for (const tl2::kit::PictureSlot& slot : tl2::kit::PictureSlots()) {
    const auto image = BandImage(slot.slice->width, slot.slice->height);
    const fs::path stem = src / "pictures" / slot.stem;
    if (asPcx || slot.item == 0) {
      WriteBytes(fs::path(stem).replace_extension(".pcx"), tl2::kit::EncodePcx(image));
    } else {
      std::string error;
      ASSERT_TRUE(tl2::kit::WriteIndexedPng(fs::path(stem).replace_extension(".png"), image, error))
          << error;
    }
    if (slot.item != 0) asPcx = !asPcx;
  }
}

inline void WriteSourceFolder(const fs::path& src) {
  fs::create_directories(src / "utilities");
  WriteText(src / "program.exe", "MZ tiny program image");
  WriteBytes(src / "intro.fli", TinyFli());
  WriteBytes(src / "module1.mod", TinyMod("first"));
  WriteBytes(src / "sample.mod", TinyMod("sample"));
  for (int item = 145; item <= 148; ++item) {
    WriteBytes(src / "utilities" / Numbered(item, "zip"),
               TinyZip(tl2::CatalogueEntry(item).archive->members));
  }
  WriteArticles(src);
  WritePictures(src);
}

// A fresh folder per test, removed afterwards.
class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("tl2kit_" + std::string(info->test_suite_name()) + "_" +
                                        info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Src() const { return dir_ / "src"; }
  fs::path Out() const { return dir_ / "tl#2.exe"; }

  // Writes the source folder and packs it; the packed bytes.
  Bytes PackFixture() {
    WriteSourceFolder(Src());
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_TRUE(tl2::kit::PackContent(Src(), Out(), error, &warnings)) << error;
    Bytes bytes;
    EXPECT_TRUE(tl2::kit::ReadWholeFile(Out(), bytes, error)) << error;
    return bytes;
  }

  std::string PackError() {
    std::string error;
    EXPECT_FALSE(tl2::kit::PackContent(Src(), Out(), error, nullptr));
    return error;
  }

  fs::path dir_;
};

}  // namespace kit_fixture
