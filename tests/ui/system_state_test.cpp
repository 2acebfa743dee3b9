#include <gtest/gtest.h>

#include <string>

#include "app/state_snapshot.h"
#include "platform/json_writer.h"
#include "records/records.h"

namespace tl2 {
namespace {

TEST(SystemStateTest, WritesTheRecordsAsKeysOfTheSnapshot) {
  ResetRecords();
  Records().mouseState = {12, 34, 1, 0, 1};
  Records().mouse.mouseAbsent = 1;
  Records().pictureParams.position = 514104;
  Records().pictureParams.waitSeconds = 0x23;
  Records().pictureParams.bankSave1.assign(kBankSaveSize, 7);
  Records().palette.LastReadColour = {20, 30, 35};
  Records().palette.FadeDelay = 10;
  pc::JsonWriter writer;
  writer.BeginObject();
  WriteSystemState(writer);
  writer.EndObject();
  // Every record is a key of its own; later records join without disturbing these.
  const std::string& text = writer.Text();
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

}  // namespace
}  // namespace tl2
