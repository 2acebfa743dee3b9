// Namespace: tl2::kit.
// The generators of the demo magazine: every region of a content file made from code, the same
// bytes on every run. Each family lives in a demo_*.cpp of its own; demo_magazine.cpp puts them
// together into a pack source folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "png_image.h"

namespace tl2::kit {

using Bytes = std::vector<uint8_t>;

// --- articles (demo_articles.cpp) ---

// The stored length the layout plans for article item n (its pages with their page breaks): the
// telling rows exact, the other articles sharing the rest by their pages. 0 for any other item.
int32_t DemoArticlePlan(int item);
// The stored length of each page the articles' files give (its text and its one page break), in
// page order; 566 of them once every article is written.
std::vector<int32_t> DemoPageSizes();
// The pages of article item n as code page 437 text without their page breaks, set from its
// file. Empty for an item that is not an article or has no file.
std::vector<std::string> DemoArticlePages(int item);

// How one article's file fits: its pages and stored bytes, and what is wrong (no file, a page
// count that is not the contents', a page longer than the screen or out of the page lengths, a
// line too wide, a character the code page lacks, a length off the plan, and the content lint's
// findings: a sentence met before, a line ending in spaces). No problems: the article is ready.
struct DemoArticleCheck {
  int item;
  int pages;
  int64_t bytes;
  std::vector<std::string> problems;  // UTF-8
};
std::vector<DemoArticleCheck> CheckDemoArticles();
// The sentences longer than the lint's 30 characters in the articles: all, and how many differ.
struct DemoSentenceCount {
  size_t all;
  size_t distinct;
};
DemoSentenceCount CountDemoSentences();
// The files of the articles' folder named after no article. Empty when every file is used.
std::vector<std::string> DemoArticleDataProblems();

// --- DOS programs (demo_program.cpp) ---

// A minimal MZ executable whose code prints `message` (code page 437, without the '$') and ends.
Bytes DosExecutable(std::string_view message);
// The program image region: an executable that says it holds the magazine's content.
Bytes DemoProgramImage();

// --- the intro animation (demo_intro.cpp) ---

Bytes DemoIntroAnimation();

// --- music modules (demo_modules.cpp) ---

enum class DemoTune { kIntro, kSample, kBackground1, kBackground2 };
// A four-channel "M.K." module with synthesised samples and a tune written out as note lists.
Bytes DemoModule(DemoTune tune);
// What is wrong in the tune's written score (a line too short, a token that is no note); empty
// when every pattern fills its 64 rows as written.
std::vector<std::string> DemoModuleScoreProblems(DemoTune tune);

// --- utility archives (demo_utilities.cpp) ---

// Writes the ZIP of utility item 145..148 to `path`.
bool WriteDemoUtility(int item, const std::filesystem::path& path, std::string& error);

// --- interface pictures (demo_interface.cpp) ---

IndexedImage DemoSpriteSheet();
IndexedImage DemoCardScreen();
IndexedImage DemoTitleBar();

// --- pictures (demo_pictures.cpp) ---

// The picture of picture item n at its catalogue size.
IndexedImage DemoPicture(int item);

// --- drawing on indexed pixels (demo_canvas.cpp) ---

// A pixel rectangle, corners inclusive, clipped to the image when drawn.
struct PixelRect {
  int left;
  int top;
  int right;
  int bottom;
};

IndexedImage BlankImage(int width, int height);
void FillRect(IndexedImage& image, PixelRect rect, uint8_t colour);
// Code page 437 text in the 8×8 font, each font pixel drawn as a scale×scale block; only the set
// pixels are drawn.
void DrawText(IndexedImage& image, int x, int y, std::string_view cp437, uint8_t colour,
              int scale = 1);
int TextWidth(std::string_view cp437, int scale = 1);
void SetColour(IndexedImage& image, int index, uint8_t r, uint8_t g, uint8_t b);

}  // namespace tl2::kit
