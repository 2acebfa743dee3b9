// The demo's data files, built in or from a folder, and reading them as text.
#include "demo_data.h"

#include <algorithm>
#include <deque>
#include <system_error>

#include "kit_file_io.h"

namespace tl2::kit {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReadmeName = "README.md";

// The files of a folder in use; the table's views point into `contents`, which never moves.
struct FolderData {
  std::deque<std::string> contents;
  std::vector<EmbeddedFile> files;
};

std::optional<FolderData>& FolderInUse() {
  static std::optional<FolderData> data;
  return data;
}

}  // namespace

bool UseDemoDataFolder(const fs::path& folder, std::string& error) {
  std::error_code code;
  if (!fs::is_directory(folder, code)) {
    error = folder.string() + ": not a folder";
    return false;
  }
  std::vector<std::pair<std::string, std::string>> read;
  for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end;
       it.increment(code)) {
    if (!it->is_regular_file(code)) continue;
    const std::string name = it->path().lexically_relative(folder).generic_string();
    if (name == kReadmeName) continue;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(it->path(), bytes, error)) return false;
    read.emplace_back(name, std::string(bytes.begin(), bytes.end()));
  }
  if (code) {
    error = folder.string() + ": " + code.message();
    return false;
  }
  std::sort(read.begin(), read.end());
  // Filled in place: a deque's elements stay where they are, so the views stay good.
  FolderData& data = FolderInUse().emplace();
  for (auto& [name, bytes] : read) {
    const std::string& keptName = data.contents.emplace_back(std::move(name));
    const std::string& keptBytes = data.contents.emplace_back(std::move(bytes));
    data.files.push_back({keptName, keptBytes});
  }
  return true;
}

std::span<const EmbeddedFile> DemoDataFiles() {
  const std::optional<FolderData>& folder = FolderInUse();
  return folder ? std::span<const EmbeddedFile>(folder->files) : BuiltInDemoDataFiles();
}

std::optional<std::string_view> DemoData(std::string_view name) {
  if (!FolderInUse()) return BuiltInDemoData(name);
  const std::vector<EmbeddedFile>& files = FolderInUse()->files;
  const auto found = std::lower_bound(
      files.begin(), files.end(), name,
      [](const EmbeddedFile& file, std::string_view key) { return file.name < key; });
  if (found == files.end() || found->name != name) return std::nullopt;
  return found->bytes;
}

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
