#include "app/state_snapshot.h"

#include "music/module_player.h"
#include "platform/cp437.h"
#include "records/records.h"

namespace tl2 {
namespace {

void WriteMouseState(pc::JsonWriter& w, const MouseState& s) {
  w.Key("MouseState");
  w.BeginObject();
  w.Field("mouseX", s.mouseX);
  w.Field("mouseY", s.mouseY);
  w.Field("leftPressed", s.leftPressed);
  w.Field("leftReleased", s.leftReleased);
  w.Field("mouseMoved", s.mouseMoved);
  w.EndObject();
}

// The bank-save blocks are 64 KB of video memory each: left out.
void WritePictureParams(pc::JsonWriter& w, const PictureParams& p) {
  w.Key("PictureParams");
  w.BeginObject();
  w.Field("position", p.position);
  w.Field("xOffset", p.xOffset);
  w.Field("yOffset", p.yOffset);
  w.Field("lineWidth", p.lineWidth);
  w.Field("fadeDelay", p.fadeDelay);
  w.Field("cardIndex", p.cardIndex);
  w.Field("waitSeconds", p.waitSeconds);
  w.EndObject();
}

void WritePaletteRecords(pc::JsonWriter& w, const PaletteRecords& p) {
  w.Key("LastReadColour");
  w.BeginArray();
  for (const uint8_t c : p.LastReadColour) w.Value(c);
  w.EndArray();
  w.Field("FadeDelay", p.FadeDelay);
}

void WriteConfig(pc::JsonWriter& w, const Config& c) {
  w.Key("Config");
  w.BeginObject();
  w.Field("soundDevice", c.soundDevice);
  w.Field("mixRate", c.mixRate);
  w.Field("videoCard", c.videoCard);
  w.Field("volume", c.volume);
  w.Field("colourLevel", c.colourLevel);
  w.EndObject();
}

void WriteProgramState(pc::JsonWriter& w, const ProgramState& s) {
  w.Key("ProgramState");
  w.BeginObject();
  w.Field("configLoaded", s.configLoaded);
  w.Field("introModuleWritten", s.introModuleWritten);
  w.Field("soundAvailable", s.soundAvailable);
  w.Field("saveMode", s.saveMode);
  w.Field("musicOn", s.musicOn);
  w.Field("musicFadedOut", s.musicFadedOut);
  w.Field("moduleChoice", s.moduleChoice);
  w.Field("moduleName", pc::Utf8FromCp437(s.moduleName));
  w.Field("pointerChoice", s.pointerChoice);
  w.Field("lastKey", s.lastKey);
  w.EndObject();
}

void WriteReaderState(pc::JsonWriter& w, const ReaderState& r) {
  w.Key("ReaderState");
  w.BeginObject();
  w.Field("item", r.item);
  w.Field("pageIndex", r.pageIndex);
  w.Field("CrLineEnds", r.CrLineEnds);
  w.Field("fileOpen", r.fileOpen);
  w.Field("ArrowFlashPending", static_cast<int32_t>(r.ArrowFlashPending));
  w.EndObject();
}

void WriteContentsCursor(pc::JsonWriter& w, const ContentsCursor& c) {
  w.Key("ContentsCursor");
  w.BeginObject();
  w.Field("page", c.page);
  w.Field("item", c.item);
  w.Field("x", c.x);
  w.Field("y", c.y);
  w.Field("placed", c.placed);
  w.Field("keyRectShown", c.keyRectShown);
  w.EndObject();
}

void WriteHoverHighlight(pc::JsonWriter& w, const HoverHighlight& h) {
  w.Key("HoverHighlight");
  w.BeginObject();
  w.Field("shown", h.shown);
  w.Field("x", h.x);
  w.Field("y", h.y);
  w.EndObject();
}

void WritePageArea(pc::JsonWriter& w, const ButtonBarRecords& b) {
  w.Field("HeaderShown", b.HeaderShown);
  w.Field("penX", b.penX);
  w.Field("penY", b.penY);
}

}  // namespace

void WriteSystemState(pc::JsonWriter& writer) {
  const SystemRecords& r = Records();
  WriteConfig(writer, r.config);
  WriteProgramState(writer, r.state);
  WriteMouseState(writer, r.mouseState);
  writer.Field("mouseAbsent", r.mouse.mouseAbsent);
  writer.Field("pointerShape", r.mouse.pointerShape);
  WritePictureParams(writer, r.pictureParams);
  WritePaletteRecords(writer, r.palette);
  WritePlayerState(writer);
  WriteContentsCursor(writer, r.contentsCursor);
  WriteHoverHighlight(writer, r.hoverHighlight);
  WritePageArea(writer, r.buttonBar);
  WriteReaderState(writer, r.reader);
}

}  // namespace tl2
