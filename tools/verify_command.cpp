#include <iostream>
#include <memory>

#include "content_verify.h"
#include "kit_commands.h"

namespace tl2::kit {

void AddVerifyCommand(CLI::App& kit, int& exitCode) {
  auto file = std::make_shared<std::string>();
  CLI::App* verify = kit.add_subcommand(
      "verify",
      "Check a content file against the layout; prints \"ok\" and a summary, or its problems");
  verify->add_option("FILE", *file, "The content file")->type_name("FILE")->required();
  verify->callback([file, &exitCode] {
    const tl2::kit::VerifyReport report = tl2::kit::VerifyContentFile(*file);
    for (const std::string& note : report.notes) std::cout << note << '\n';
    if (!report.problems.empty()) {
      for (const std::string& problem : report.problems) std::cout << problem << '\n';
      exitCode = 1;
      return;
    }
    std::cout << "ok\n";
    for (const std::string& line : report.summary) std::cout << line << '\n';
    exitCode = 0;
  });
}

}  // namespace tl2::kit
