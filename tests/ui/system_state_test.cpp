#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "app/state_snapshot.h"
#include "platform/json_writer.h"
#include "records/records.h"

namespace tl2 {
namespace {

std::string SnapshotText() {
  pc::JsonWriter writer;
  writer.BeginObject();
  WriteSystemState(writer);
  writer.EndObject();
  return writer.Text();
}

TEST(SystemStateTest, WritesTheRecordsAsKeysOfTheSnapshot) {
  ResetRecords();
  Records().mouseState = {12, 34, 1, 0, 1};
  Records().mouse.mouseAbsent = 1;
  Records().pictureParams.position = 514104;
  Records().pictureParams.waitSeconds = 0x23;
  Records().pictureParams.bankSave1.assign(kBankSaveSize, 7);
  Records().palette.LastReadColour = {20, 30, 35};
  Records().palette.FadeDelay = 10;
  // Every record is a key of its own; later records join without disturbing these.
  const std::string text = SnapshotText();
  for (const char* record :
       {"\"MouseState\":{\"mouseX\":12,\"mouseY\":34,\"leftPressed\":1,\"leftReleased\":0,"
        "\"mouseMoved\":1}",
        "\"mouseAbsent\":1,\"pointerShape\":0",
        "\"PictureParams\":{\"position\":514104,\"xOffset\":0,\"yOffset\":0,\"lineWidth\":0,"
        "\"fadeDelay\":0,\"cardIndex\":0,\"waitSeconds\":35}",
        "\"LastReadColour\":[20,30,35],\"FadeDelay\":10", "\"player\":{\"playing\":false"}) {
    EXPECT_NE(text.find(record), std::string::npos) << record << "\nnot in " << text;
  }
  EXPECT_EQ(text.find("bankSave"), std::string::npos);
  ResetRecords();
}

struct FieldCase {
  const char* set;  // what the case changes
  std::function<void(SystemRecords&)> change;
  const char* expected;  // as it stands in the snapshot
};

TEST(SystemStateTest, WritesEveryFieldOfTheRecords) {
  const FieldCase cases[] = {
      {"openedByMouse", [](SystemRecords& r) { r.state.openedByMouse = true; },
       "\"lastKey\":0,\"openedByMouse\":true,"},
      {"clickedItem", [](SystemRecords& r) { r.state.clickedItem = 42; }, "\"clickedItem\":42,"},
      {"KeyboardOpened", [](SystemRecords& r) { r.state.KeyboardOpened = true; },
       "\"KeyboardOpened\":true,"},
      {"the intro's files", [](SystemRecords& r) { r.state.introAnimationOnDisk = true; },
       "\"introModuleOnDisk\":false,\"introAnimationOnDisk\":true}"},
      {"lineCount", [](SystemRecords& r) { r.reader.lineCount = 17; },
       "\"ReaderState\":{\"item\":0,\"pageIndex\":0,\"lineCount\":17,"},
      {"firstPageSlot", [](SystemRecords& r) { r.reader.firstPageSlot = 301; },
       "\"ArrowFlashPending\":0,\"firstPageSlot\":301}"},
      {"ArrowFlashPending",
       [](SystemRecords& r) { r.reader.ArrowFlashPending = ArrowFlash::kRight; },
       "\"ArrowFlashPending\":13"},
      {"moduleName in CP437", [](SystemRecords& r) { r.state.moduleName = "\x81j.mod"; },
       "\"moduleName\":\"\u00fcj.mod\","},
      {"installed", [](SystemRecords& r) { r.mouse.installed = true; },
       "\"pointerShape\":0,\"installed\":true,"},
      {"GraphicsState", [](SystemRecords& r) { r.graphics.colour = 4; },
       "\"GraphicsState\":{\"graphActive\":false,\"savedMode\":3,\"colour\":4,"},
      {"SvgaRecords", [](SystemRecords& r) { r.svga.CurrentBank = 2; },
       "\"SvgaRecords\":{\"cardIndex\":8,\"CurrentBank\":2,\"cardInstallFailed\":false}"},
  };
  for (const FieldCase& c : cases) {
    ResetRecords();
    c.change(Records());
    const std::string text = SnapshotText();
    EXPECT_NE(text.find(c.expected), std::string::npos)
        << c.set << ": " << c.expected << "\nnot in " << text;
  }
  ResetRecords();
}

// The number of fields of an aggregate: the most initializers its braces take. A field that
// converts to anything takes one member whole, arrays included, so brace elision never counts
// the elements of an array member.
struct AnyMember {
  template <class T>
  operator T() const;  // NOLINT: converts implicitly on purpose
};

template <class T, class... Members>
constexpr std::size_t MemberCount() {
  if constexpr (requires { T{Members{}..., AnyMember{}}; }) {
    return MemberCount<T, Members..., AnyMember>();
  } else {
    return sizeof...(Members);
  }
}

struct ArraysAndText {
  std::array<uint8_t, 3> colour;
  int32_t count;
  std::array<std::string, 2> names;
  std::string text;
};
static_assert(MemberCount<ArraysAndText>() == 4, "an array member counts once");

template <class Record>
void ExpectEveryFieldListed(const Record& record, std::string_view name,
                            std::set<std::string>& keys);

// Notes each field a list hands over: where it lies, and the key it is written under in the
// object its record goes to.
struct ListedFields {
  const std::byte* first;
  const std::byte* end;
  std::string_view record;
  std::set<std::string>* keys;
  std::set<const void*> addresses;
  std::size_t count = 0;

  template <class T>
  void Note(std::string_view name, const T& field) {
    ++count;
    addresses.insert(&field);
    const auto* at = reinterpret_cast<const std::byte*>(&field);
    EXPECT_TRUE(at >= first && at + sizeof(T) <= end) << record << "." << name << " is not its own";
  }
  void Key(std::string_view name) {
    EXPECT_TRUE(keys->insert(std::string(name)).second) << record << ": two keys " << name;
  }

  template <class T>
  void operator()(std::string_view name, const T& field) {
    Note(name, field);
    Key(name);
    if constexpr (HasFieldList<T>) {
      std::set<std::string> inner;
      ExpectEveryFieldListed(field, name, inner);
    }
  }
  template <class T>
  void operator()(std::string_view name, const T& field, Omitted omitted) {
    Note(name, field);
    EXPECT_FALSE(std::string_view(omitted.why).empty()) << record << "." << name;
  }
  template <class T>
  void operator()(std::string_view name, const T& field, TopLevel) {
    Note(name, field);
    ExpectEveryFieldListed(field, name, *keys);
  }
};

template <class Record>
void ExpectEveryFieldListed(const Record& record, std::string_view name,
                            std::set<std::string>& keys) {
  const auto* first = reinterpret_cast<const std::byte*>(&record);
  ListedFields listed{first, first + sizeof(Record), name, &keys, {}, 0};
  VisitFields(record, listed);
  EXPECT_EQ(listed.count, MemberCount<Record>()) << name << ": a field is missing from its list";
  EXPECT_EQ(listed.addresses.size(), listed.count) << name << ": a field is listed twice";
}

// A field added to a record but not to its list fails here, in whichever record it is, for every
// record reaches the snapshot through the list of SystemRecords.
TEST(SystemStateTest, EveryFieldOfEveryRecordIsListed) {
  const SystemRecords records;
  std::set<std::string> topLevel;
  ExpectEveryFieldListed(records, "SystemRecords", topLevel);
  for (const char* key : {"Config", "LastReadColour", "mouseAbsent", "penY", "ReaderState"}) {
    EXPECT_EQ(topLevel.count(key), 1U) << key;
  }
}

}  // namespace
}  // namespace tl2
