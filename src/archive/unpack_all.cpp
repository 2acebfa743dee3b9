#include "archive/unpack_all.h"

#include <string>

#include "archive/catalogue_table.h"
#include "archive/content_archive.h"
#include "archive/item_extraction.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"

namespace tl2 {
namespace {

constexpr std::string_view kDoneMark = "..DONE!";
constexpr std::string_view kIntroAnimationFile = "tl2.fli";
constexpr std::string_view kIntroModuleFile = "tl2.mod";

void ReportWritten(std::string_view name) {
  std::string line(name);
  line += kDoneMark;
  pc::WriteLn(line);
}

void UnpackArticle(int n, const CatalogueItem& item) {
  if (item.archive != nullptr) {
    const ArchiveSlice& archive = *item.archive;
    CopySlice(archive.unpackName, archive.offset, archive.length);
    ReportWritten(archive.unpackName);
  }
  ExtractArticleText(n);
  ReportWritten(ItemFileName(n, ".txt"));
}

void UnpackItem(int n) {
  const CatalogueItem& item = CatalogueEntry(n);
  switch (item.kind) {
    case ItemKind::kHeader:
    case ItemKind::kMusic:
      break;
    case ItemKind::kPicture:
      CopyPictureSlice(n);
      break;
    case ItemKind::kArticle:
      UnpackArticle(n, item);
      break;
  }
}

// Only the lower-case letters answer; a key without a character brings its scan code next, which
// must not be taken for a letter.
uint8_t ReadAnswer() {
  for (;;) {
    const uint8_t key = pc::ReadKey();
    if (key == 'y' || key == 'n') return key;
    if (key == 0) pc::ReadKey();
  }
}

}  // namespace

void UnpackAll() {
  LoadPageTable();
  BuildCatalogue();
  for (int n = 1; n <= kItemCount; ++n) UnpackItem(n);
}

// Start-up registers the module player's stop as an exit procedure, so EndProgram stops the
// music on both answers.
void RunNoVgaOffer() {
  pc::WriteLn(kNoVgaQuestion);
  if (ReadAnswer() == 'n') {
    // The module the start wrote stays for the reader, as this answer always left it.
    Records().state.introModuleOnDisk = false;
    pc::EndProgram(0);
  }
  UnpackAll();
  pc::WriteLn(kUnpackDone);
  pc::WriteLn(kUnpackFarewell);
  // Either may be missing; that is no failure.
  pc::DosDelete(kIntroAnimationFile);
  pc::DosDelete(kIntroModuleFile);
  pc::ReadKey();
  pc::EndProgram(0);
}

}  // namespace tl2
