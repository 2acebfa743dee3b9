// The machine's snapshot: one JSON object with the card's state and the program's own records.
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/json_writer.h"
#include "platform/whole_file.h"

namespace pc {

namespace {

constexpr int64_t kNsPerMs = 1'000'000;

void WriteCardState(const Machine& m, JsonWriter& json) {
  const Vga& vga = m.vga;
  json.Field("videoMode", vga.VesaMode() != 0 ? static_cast<int>(vga.VesaMode())
                                              : static_cast<int>(vga.BiosMode()));
  json.Field("displayStart", static_cast<int64_t>(vga.DisplayStart()));
  json.Field("bank", static_cast<int>(vga.Bank()));
  json.Field("clockMs", m.Now() / kNsPerMs);
  json.Key("dac");
  json.BeginArray();
  for (const auto& entry : vga.Dac()) {
    json.BeginArray();
    for (const uint8_t component : entry) json.Value(static_cast<int>(component));
    json.EndArray();
  }
  json.EndArray();
  json.Key("attributePalette");
  json.BeginArray();
  for (const uint8_t colour : vga.AttributePalette()) json.Value(static_cast<int>(colour));
  json.EndArray();
}

}  // namespace

bool WriteState(Machine& m, const std::string& path, std::string* error) {
  JsonWriter json;
  json.BeginObject();
  WriteCardState(m, json);
  if (m.GetStateReporter()) m.GetStateReporter()(json);
  json.EndObject();
  return WriteWholeFile(path, json.Text() + "\n", error);
}

}  // namespace pc
