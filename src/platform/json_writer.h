// A small streaming JSON writer for the machine's snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // Inside an object: the next value's key.
  void Key(std::string_view key);
  void Value(int64_t v);
  void Value(uint64_t v);
  void Value(int v) { Value(static_cast<int64_t>(v)); }
  void Value(unsigned v) { Value(static_cast<uint64_t>(v)); }
  void Value(bool v);
  void Value(std::string_view utf8);
  void Value(const char* utf8) { Value(std::string_view(utf8)); }
  void Null();
  // Key and value in one call.
  template <typename T>
  void Field(std::string_view key, const T& v) {
    Key(key);
    Value(v);
  }

  const std::string& Text() const { return text_; }

 private:
  void BeforeValue();
  void Open(char bracket, bool object);
  void Close(char bracket, bool object);

  std::string text_;
  std::vector<bool> firstInScope_;
  std::vector<bool> objectScope_;  // per open scope: an object (keys) or an array
  bool afterKey_ = false;
};

}  // namespace pc
