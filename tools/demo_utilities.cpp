// The demo's four utility archives, written with libzip: small DOS programs, their notes and
// data files, every member dated the same day of 1995 so that the archives never change.
#include <zip.h>

#include <memory>
#include <string>

#include "demo_generators.h"
#include "platform/cp437.h"

namespace tl2::kit {

namespace {

// 15 September 1995, 12:00:00, in the DOS date and time fields of the ZIP headers.
constexpr uint16_t kDosDate = ((1995 - 1980) << 9) | (9 << 5) | 15;
constexpr uint16_t kDosTime = 12 << 11;
// Below this, deflating only adds its own overhead.
constexpr size_t kSmallestDeflated = 256;

struct Member {
  std::string name;
  std::string bytes;
};

std::string Text(std::string_view utf8) {
  std::string text;
  for (char c : pc::Cp437FromUtf8(utf8)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

std::string AsString(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

std::string Program(std::string_view utf8Message, bool com) {
  const std::string message = pc::Cp437FromUtf8(utf8Message);
  return AsString(com ? DosComProgram(message) : DosExecutable(message));
}

// A short chime: a square tone that falls and fades, as 8-bit unsigned samples.
std::string Chime(int period, int length) {
  std::string data;
  for (int i = 0; i < length; ++i) {
    const int level = (length - i) * 100 / length;
    const bool high = (i / (period + i / 64)) % 2 == 0;
    data += static_cast<char>(128 + (high ? level : -level));
  }
  return data;
}

std::vector<Member> Members(int item) {
  switch (item) {
    case 145:
      return {{"XORCODER.EXE",
               Program("XORCODER 1.0 - fájlok titkosítása kulccsal (demó változat)", false)}};
    case 146:
      return {{"KEYDEF.COM", Program("KEYDEF 1.2 - billentyûk átdefiniálása (demó)", true)}};
    case 147:
      return {
          {"ACLOCK.EXE", Program("ACLOCK 1.0 - ébresztôóra a képernyô sarkában", false)},
          {"ALARM.COM", Program("ALARM: a beállított idôben megszólal", true)},
          {"SETALARM.EXE", Program("SETALARM óó:pp - az ébresztés idejének megadása", false)},
          {"ACLOCK.DOC", Text("ACLOCK 1.0\n\nAz óra a képernyô jobb felsô sarkában jár.\n"
                              "Indítás: ACLOCK, kikapcsolás: ACLOCK /U\n")},
          {"ACLOCK.CFG", Text("ALARM=07:30\nCHIME=ON\nCOLOR=14\n")},
          {"README.TXT", Text("Olvass el!\n\nA program szabadon terjeszthetô.\n")},
          {"FILE_ID.DIZ", Text("ACLOCK 1.0 - ébresztôóra DOS alá\n")},
          {"WHATSNEW.TXT", Text("1.0: az elsô kiadás.\n")},
          {"ORDER.TXT", Text("A teljes változatot a szerzôtôl lehet kérni.\n")},
          {"LICENSE.TXT", Text("Szabadon másolható, változtatás nélkül.\n")},
          {"ALARM1.SND", Chime(6, 600)},
          {"ALARM2.SND", Chime(9, 600)},
          {"CHIME.SND", Chime(4, 400)},
      };
    case 148:
      return {
          {"TEL.EXE", Program("TEL 1.3 - telefonkönyv a zsebben", false)},
          {"TEL.DAT", Text("Minta Béla        06-1-111-2222\nPróba Anna        06-1-333-4444\n"
                           "Teszt Elek        06-62-555-666\n")},
          {"TEL.DOC", Text("TEL 1.3\n\nKeresés: TEL név, új szám: TEL /A\n")},
          {"TEL.HLP", Text("F1 súgó, F2 új, F3 keresés, ESC kilépés\n")},
          {"FILE_ID.DIZ", Text("TEL 1.3 - telefonkönyv DOS alá\n")},
      };
    default:
      return {};
  }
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
      zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0) {
    error = "cannot set up " + member.name + ": " + zip_strerror(archive);
    return false;
  }
  return true;
}

}  // namespace

bool WriteDemoUtility(int item, const std::filesystem::path& path, std::string& error) {
  const std::vector<Member> members = Members(item);
  if (members.empty()) {
    error = "item " + std::to_string(item) + " has no utility archive";
    return false;
  }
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
