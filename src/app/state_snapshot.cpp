/*
 * Writes the program's records as JSON by walking their field lists. VisitFields calls a
 * JsonFields object for each field, and a tag in the call decides whether the field is left out or
 * spread into the enclosing object. Write then recurses through arrays and nested records down to
 * plain values.
 */
#include "app/state_snapshot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "music/module_player.h"
#include "platform/cp437.h"
#include "records/records.h"

namespace tl2 {
namespace {

template <class T>
inline constexpr bool kIsArray = false;
template <class T, std::size_t N>
inline constexpr bool kIsArray<std::array<T, N>> = true;

// Walks a field list and writes each field under its name: numbers and flags as they are, text
// from code page 437, arrays element by element, a record as an object of its own fields.
class JsonFields {
 public:
  explicit JsonFields(pc::JsonWriter& writer) : writer_(writer) {}

  template <class T>
  void operator()(std::string_view name, const T& field) const {
    writer_.Key(name);
    Write(field);
  }

  template <class T>
  void operator()(std::string_view, const T&, Omitted) const {}

  // No key and no object is opened, so the record's field names must not clash with those around
  // it.
  template <class T>
  void operator()(std::string_view, const T& record, TopLevel) const {
    VisitFields(record, *this);
  }

 private:
  template <class T>
  void Write(const T& value) const {
    // This test must precede the integral ones: bool is an unsigned integral type and would
    // otherwise be written as 0 or 1.
    if constexpr (std::is_same_v<T, bool>) {
      writer_.Value(value);
    } else if constexpr (std::is_enum_v<T>) {
      Write(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
      writer_.Value(static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
      writer_.Value(static_cast<uint64_t>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
      writer_.Value(pc::Utf8FromCp437(value));
    } else if constexpr (kIsArray<T>) {
      writer_.BeginArray();
      for (const auto& element : value) Write(element);
      writer_.EndArray();
    } else {
      // A type that fits no branch stops the build here.
      static_assert(HasFieldList<T>, "a record in a snapshot needs its field list");
      writer_.BeginObject();
      VisitFields(value, *this);
      writer_.EndObject();
    }
  }

  pc::JsonWriter& writer_;
};

}  // namespace

void WriteSystemState(pc::JsonWriter& writer) {
  // No object is opened here, so the caller must already have one open.
  VisitFields(Records(), JsonFields(writer));
  WritePlayerState(writer);
}

}  // namespace tl2
