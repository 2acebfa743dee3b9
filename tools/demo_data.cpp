// Reading the demo's data files as text.
#include "demo_data.h"

namespace tl2::kit {

std::string WithLineFeeds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

std::string DemoText(std::string_view name) {
  const std::optional<std::string_view> bytes = DemoData(name);
  return bytes ? WithLineFeeds(*bytes) : std::string{};
}

std::vector<std::string> DemoTextLines(std::string_view name) {
  const std::string text = DemoText(name);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> DemoDataNamesIn(std::string_view folder) {
  std::vector<std::string> names;
  for (const EmbeddedFile& file : DemoDataFiles()) {
    if (!file.name.starts_with(folder)) continue;
    const std::string_view rest = file.name.substr(folder.size());
    if (!rest.empty() && rest.find('/') == std::string_view::npos) names.emplace_back(rest);
  }
  return names;
}

}  // namespace tl2::kit
