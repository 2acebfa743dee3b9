// tolivardo [DIR]: the magazine, in a window or, without a display, in the terminal, in the folder
// that holds it (see magazine_folder.h). Past the folder it chooses, the magazine reads no
// command-line arguments and no environment variables.
#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/entry.h"
#include "host/launcher.h"
#include "host/magazine_folder.h"
#include "platform/cp437.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

fs::path RunningProgram(const char* argv0) {
  std::error_code code;
  fs::path program = fs::read_symlink("/proc/self/exe", code);
  if (code) program = fs::absolute(argv0, code);
  return program;
}

// The problem as the magazine's own report: on the text screen of the window (held until a key
// or a click) or of the terminal, and on stderr.
int ReportProblem(const tl2::FolderChoice& choice) {
  std::string lines;
  for (char c : "tolivardo: " + choice.problem)
    lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string report = pc::Cp437FromUtf8(lines);
  const int exitCode = choice.exitCode;
  return pc::RunInWindowOrTerminal(
      [&report, exitCode] { pc::CurrentMachine().EndWithReport(report, exitCode); });
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "TOLIVARDO #2, a Hungarian disk magazine of 1995, for today's desktops.\n"
      "Runs the magazine in DIR, else in the current folder when it holds \"tl#2.exe\","
      " else in your magazine folder under the XDG data home.",
      "tolivardo"};
  app.set_version_flag("--version", "tolivardo " TL2_VERSION);
  std::string dir;
  bool readersFolder = false;
  app.add_option("DIR", dir, "The folder of the magazine to run")->type_name("DIR");
  app.add_flag("--magazine-folder", readersFolder,
               "Run in your magazine folder even when the current folder holds a magazine");
  CLI11_PARSE(app, argc, argv);

  tl2::FolderRequest request;
  if (!dir.empty()) request.dir = dir;
  request.readersFolder = readersFolder;
  std::error_code code;
  request.current = fs::current_path(code);
  request.xdgDataHome = Environment("XDG_DATA_HOME");
  request.home = Environment("HOME");
  request.program = RunningProgram(argv[0]);

  const tl2::FolderChoice choice = tl2::ChooseMagazineFolder(request);
  if (!choice.notice.empty()) std::fprintf(stderr, "%s\n", choice.notice.c_str());
  if (!choice.problem.empty()) return ReportProblem(choice);
  fs::current_path(choice.folder, code);
  if (code) {
    std::fprintf(stderr, "tolivardo: cannot enter %s: %s\n", choice.folder.c_str(),
                 code.message().c_str());
    return 1;
  }
  return pc::RunInWindowOrTerminal(tl2::RunMagazine);
}
