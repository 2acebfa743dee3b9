/*
 * Drives a writer through begin, key, value and end calls and compares the whole accumulated text
 * with a literal, so separators, nesting and escapes are checked together. The last case calls out
 * of order on purpose and pins the text that comes out.
 */
#include "platform/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(JsonWriter, NestsObjectsAndArraysWithCommas) {
  pc::JsonWriter json;
  json.BeginObject();
  json.Field("mode", 18);
  json.Field("text", true);
  json.Key("cells");
  json.BeginArray();
  json.Value(1);
  // An empty container still counts as an element: the array after it needs a comma.
  json.BeginObject();
  json.EndObject();
  json.BeginArray();
  json.EndArray();
  json.Null();
  json.EndArray();
  json.Key("mouse");
  json.BeginObject();
  json.Field("x", 623u);
  json.Field("name", "arrow");
  json.EndObject();
  json.EndObject();
  EXPECT_EQ(json.Text(),
            R"({"mode":18,"text":true,"cells":[1,{},[],null],"mouse":{"x":623,"name":"arrow"}})");
}

TEST(JsonWriter, WritesTheFullIntegerRanges) {
  pc::JsonWriter json;
  json.BeginArray();
  // No single 64-bit type holds both extremes, so the minimum goes in signed and the maximum
  // unsigned.
  json.Value(std::numeric_limits<int64_t>::min());
  json.Value(std::numeric_limits<uint64_t>::max());
  json.Value(false);
  json.EndArray();
  EXPECT_EQ(json.Text(), "[-9223372036854775808,18446744073709551615,false]");
}

TEST(JsonWriter, EscapesStringsAndPassesUtf8Through) {
  pc::JsonWriter json;
  json.BeginObject();
  // The explicit length 11 keeps the embedded NUL; a length found by scanning would stop at 9,
  // after the d. The literal is split because \x1F would otherwise take the d as another hex
  // digit.
  json.Field("q\"k", std::string_view("a\"b\\c\n\x01\x1F"
                                      "d\0e",
                                      11));
  json.Field("hu", "Jó olvasást! ░");
  json.EndObject();
  EXPECT_EQ(json.Text(),
            "{\"q\\\"k\":\"a\\\"b\\\\c\\u000A\\u0001\\u001Fd\\u0000e\","
            "\"hu\":\"Jó olvasást! ░\"}");
}

TEST(JsonWriter, MisuseStillGivesReadableText) {
  pc::JsonWriter json;
  json.BeginArray();
  json.Key("ignored");  // keys belong in objects only
  json.Value(1);
  json.EndObject();  // does not match: ignored
  json.EndArray();
  json.EndArray();  // nothing open
  EXPECT_EQ(json.Text(), "[1]");

  pc::JsonWriter dangling;
  dangling.BeginObject();
  dangling.Key("k");
  // Closing an object whose last key has no value fills in null.
  dangling.EndObject();
  EXPECT_EQ(dangling.Text(), R"({"k":null})");
}

}  // namespace
