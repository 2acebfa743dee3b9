#include "platform/json_writer.h"

#include <cstdio>

namespace pc {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04X", c);
      out += escape;
    } else {
      out.push_back(ch);  // UTF-8 sequences pass through whole
    }
  }
  out.push_back('"');
}

}  // namespace

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (firstInScope_.empty()) return;
  if (!firstInScope_.back()) text_.push_back(',');
  firstInScope_.back() = false;
}

void JsonWriter::Open(char bracket, bool object) {
  BeforeValue();
  text_.push_back(bracket);
  firstInScope_.push_back(true);
  objectScope_.push_back(object);
}

void JsonWriter::Close(char bracket, bool object) {
  // A close that does not match the open scope would only make the text unreadable: ignored.
  if (objectScope_.empty() || objectScope_.back() != object) return;
  if (afterKey_) Null();  // a key left without its value still gets one
  text_.push_back(bracket);
  firstInScope_.pop_back();
  objectScope_.pop_back();
}

void JsonWriter::BeginObject() {
  Open('{', true);
}
void JsonWriter::EndObject() {
  Close('}', true);
}
void JsonWriter::BeginArray() {
  Open('[', false);
}
void JsonWriter::EndArray() {
  Close(']', false);
}

void JsonWriter::Key(std::string_view key) {
  if (objectScope_.empty() || !objectScope_.back() || afterKey_) return;
  BeforeValue();
  AppendEscaped(text_, key);
  text_.push_back(':');
  afterKey_ = true;
}

void JsonWriter::Value(int64_t v) {
  BeforeValue();
  text_ += std::to_string(v);
}

void JsonWriter::Value(uint64_t v) {
  BeforeValue();
  text_ += std::to_string(v);
}

void JsonWriter::Value(bool v) {
  BeforeValue();
  text_ += v ? "true" : "false";
}

void JsonWriter::Value(std::string_view utf8) {
  BeforeValue();
  AppendEscaped(text_, utf8);
}

void JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
}

}  // namespace pc
