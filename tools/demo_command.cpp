// `tl2kit demo DIR`: the demo magazine, made from the generators in the demo_*.cpp files and the
// data built into the kit, or from a data folder a writer is working on (`--data`). `--check`
// tells how each article's file fits without writing anything.
#include <iostream>
#include <memory>
#include <string>

#include "demo_data.h"
#include "demo_generators.h"
#include "demo_magazine.h"
#include "kit_commands.h"

namespace tl2::kit {

namespace {

struct DemoOptions {
  std::string dir;
  std::string data;
  bool check = false;
};

// One line per ready article, the problems of the others, and a summary; true when all are ready.
bool ReportArticles() {
  int ready = 0, articles = 0;
  for (const DemoArticleCheck& check : CheckDemoArticles()) {
    ++articles;
    if (check.problems.empty()) {
      ++ready;
      std::cout << "item " << check.item << ": ok, " << check.pages
                << (check.pages == 1 ? " page, " : " pages, ") << check.bytes << " bytes\n";
    }
    for (const std::string& problem : check.problems) std::cout << problem << '\n';
  }
  const std::vector<std::string> files = DemoArticleDataProblems();
  for (const std::string& problem : files) std::cout << problem << '\n';
  const DemoSentenceCount sentences = CountDemoSentences();
  std::cout << ready << " of " << articles << " articles ready; " << sentences.all
            << " sentences longer than 30 characters, " << sentences.distinct << " distinct\n";
  return ready == articles && files.empty();
}

}  // namespace

void AddDemoCommand(CLI::App& kit, int& exitCode) {
  auto options = std::make_shared<DemoOptions>();
  CLI::App* demo = kit.add_subcommand(
      "demo", "Write the demo magazine to DIR: \"tl#2.exe\", \"tl#2_1.mod\" and \"tl#2_2.mod\"");
  CLI::Option* check =
      demo->add_flag("--check", options->check,
                     "Write nothing; tell for every article whether its file fits its pages");
  demo->add_option("DIR", options->dir, "The folder to write to (created if missing)")
      ->type_name("DIR")
      ->excludes(check);
  demo->add_option("--data", options->data,
                   "Take the demo's data from FOLDER (a copy of tools/demo) instead of the kit's")
      ->type_name("FOLDER");
  demo->callback([options, &exitCode] {
    std::string error;
    if (!options->data.empty() && !UseDemoDataFolder(options->data, error)) {
      std::cerr << "tl2kit demo: " << error << '\n';
      exitCode = 1;
      return;
    }
    if (options->check) {
      exitCode = ReportArticles() ? 0 : 1;
      return;
    }
    if (options->dir.empty()) {
      std::cerr << "tl2kit demo: DIR is required (or --check)\n";
      exitCode = 2;
      return;
    }
    const bool ok = MakeDemoMagazine(options->dir, error);
    if (!ok) std::cerr << "tl2kit demo: " << error << '\n';
    exitCode = ok ? 0 : 1;
  });
}

}  // namespace tl2::kit
