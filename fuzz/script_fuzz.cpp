// Any bytes as a runner script: the parser answers with commands or a line-numbered error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<pc::ScriptCommand> commands;
  std::string error;
  const bool parsed =
      pc::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), commands, error);
  if (!parsed && error.rfind("line ", 0) != 0) __builtin_trap();
  return 0;
}
