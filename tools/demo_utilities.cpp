// The demo's four utility archives, written with libzip: the magazine's own small utilities as
// Turbo Pascal sources with their manuals and data files, kept as UTF-8 in the demo's data folder
// (utilities/NNN/) and written out in code page 437 with DOS line ends, every member dated the
// same day of 1995 so that the archives never change. No compiled program is included: the
// readers build them from the sources, as the manuals say.
#include <zip.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "demo_data.h"
#include "demo_generators.h"
#include "platform/cp437.h"

namespace tl2::kit {

namespace {

// 15 September 1995, 12:00:00, in the DOS date and time fields of the ZIP headers.
constexpr uint16_t kDosDate = ((1995 - 1980) << 9) | (9 << 5) | 15;
constexpr uint16_t kDosTime = 12 << 11;
// The DOS archive attribute, as a file copied from a DOS disk would carry it.
constexpr zip_uint32_t kDosArchiveAttribute = 0x20;
// Below this, deflating only adds its own overhead.
constexpr size_t kSmallestDeflated = 256;

// --- the archives ---

struct Member {
  std::string name;
  std::string bytes;
};

// The members of each archive in the order the archive lists them; each is the data file
// utilities/NNN/NAME.
struct Archive {
  int item;
  std::vector<std::string_view> members;
};

const std::vector<Archive>& Archives() {
  static const std::vector<Archive> kArchives = {
      {145, {"XORCODER.PAS"}},
      {146, {"KEYDEF.PAS"}},
      {147,
       {"ACLOCK.PAS", "CLOCKSCR.PAS", "ALARMSND.PAS", "ACONFIG.PAS", "SETALARM.PAS", "MAKE.BAT",
        "ACLOCK.CFG", "EBRESZTO.DAL", "KAKUKK.DAL", "ACLOCK.DOC", "OLVASS.EL", "WHATSNEW.TXT",
        "FILE_ID.DIZ"}},
      {148, {"TEL.PAS", "TELFILE.PAS", "TEL.DAT", "TEL.DOC", "FILE_ID.DIZ"}},
  };
  return kArchives;
}

// Code page 437 with CR LF line ends.
std::string DosText(std::string_view utf8) {
  std::string text;
  for (char c : pc::Cp437FromUtf8(WithLineFeeds(utf8))) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// The members of utility item `item`; false with the reason when it has no archive or a member's
// data file is missing.
bool Members(int item, std::vector<Member>& members, std::string& error) {
  for (const Archive& archive : Archives()) {
    if (archive.item != item) continue;
    for (std::string_view name : archive.members) {
      const std::string path = "utilities/" + std::to_string(item) + "/" + std::string(name);
      const std::optional<std::string_view> utf8 = DemoData(path);
      if (!utf8) {
        error = "the demo has no data file " + path;
        return false;
      }
      members.push_back({std::string(name), DosText(*utf8)});
    }
    return true;
  }
  error = "item " + std::to_string(item) + " has no utility archive";
  return false;
}

struct ZipDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

bool AddMember(zip_t* archive, const Member& member, std::string& error) {
  zip_source_t* source = zip_source_buffer(archive, member.bytes.data(), member.bytes.size(), 0);
  if (source == nullptr) {
    error = "cannot add " + member.name;
    return false;
  }
  const zip_int64_t index = zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_CP437);
  if (index < 0) {
    zip_source_free(source);
    error = "cannot add " + member.name + ": " + zip_strerror(archive);
    return false;
  }
  const auto at = static_cast<zip_uint64_t>(index);
  const zip_int32_t method =
      member.bytes.size() < kSmallestDeflated ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(archive, at, method, 9) != 0 ||
      zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0 ||
      zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_DOS, kDosArchiveAttribute) != 0) {
    error = "cannot set up " + member.name + ": " + zip_strerror(archive);
    return false;
  }
  return true;
}

}  // namespace

bool WriteDemoUtility(int item, const std::filesystem::path& path, std::string& error) {
  std::vector<Member> members;
  if (!Members(item, members, error)) return false;
  int code = 0;
  std::unique_ptr<zip_t, ZipDiscard> archive(
      zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) {
    error = "cannot create " + path.string();
    return false;
  }
  for (const Member& member : members) {
    if (!AddMember(archive.get(), member, error)) return false;
  }
  if (zip_close(archive.get()) != 0) {
    error = "cannot write " + path.string() + ": " + zip_strerror(archive.get());
    return false;
  }
  archive.release();  // closed: zip_close freed it
  return true;
}

}  // namespace tl2::kit
