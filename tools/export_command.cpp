// `tl2kit export FILE DIR`: a reading copy of the magazine as a static folder of pages.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "export_site.h"
#include "kit_commands.h"

namespace tl2::kit {
namespace {

struct ExportOptions {
  std::string file;
  std::string dir;
};

// One line that counts up on a terminal; nothing when stderr is a file or a pipe.
ExportProgress TerminalProgress() {
  if (::isatty(STDERR_FILENO) == 0) return {};
  return [](int written, const std::string& name) {
    std::fprintf(stderr, "\rtl2kit export: %d files, %s\x1b[K", written, name.c_str());
    std::fflush(stderr);
  };
}

int Export(const ExportOptions& options) {
  const ExportProgress progress = TerminalProgress();
  const ExportResult result = ExportMagazine(options.file, options.dir, progress);
  if (progress) std::fputs("\r\x1b[K", stderr);
  if (!result.failure.empty()) {
    std::cerr << "tl2kit export: " << result.failure << '\n';
    return 1;
  }
  for (const std::string& problem : result.problems) {
    std::cerr << "tl2kit export: " << problem << '\n';
  }
  if (!result.problems.empty()) {
    std::cerr << "tl2kit export: " << result.filesWritten << " files written to " << options.dir
              << "; what could not be exported is listed in problems.txt\n";
    return 1;
  }
  std::cout << result.filesWritten << " files written to " << options.dir << '\n';
  return 0;
}

}  // namespace

void AddExportCommand(CLI::App& kit, int& exitCode) {
  auto options = std::make_shared<ExportOptions>();
  CLI::App* command =
      kit.add_subcommand("export", "Write a static reading copy of a content file into a folder");
  command->add_option("FILE", options->file, "The content file (its background modules beside it)")
      ->required();
  command->add_option("DIR", options->dir, "Where the pages go (made if missing)")->required();
  command->callback([options, &exitCode] { exitCode = Export(*options); });
}

}  // namespace tl2::kit
