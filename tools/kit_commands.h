// The kit's subcommands. Each adds itself to the kit's command line; when chosen, its callback
// stores the exit code the kit returns.
#pragma once

#include <CLI/CLI.hpp>

namespace tl2::kit {

// `play SCRIPT`: runs the magazine on the headless machine, driven by a script.
void AddPlayCommand(CLI::App& kit, int& exitCode);

// `pack SRC OUT`: builds a content file from a source folder.
void AddPackCommand(CLI::App& kit, int& exitCode);

// `verify FILE`: checks a content file against the layout.
void AddVerifyCommand(CLI::App& kit, int& exitCode);

// `list FILE`: the catalogue of a content file, one line per item.
void AddListCommand(CLI::App& kit, int& exitCode);

// `lint FILE`: the content lint of a content file's articles.
void AddLintCommand(CLI::App& kit, int& exitCode);

// `demo DIR`: writes the demo magazine (content file and background modules) to DIR.
void AddDemoCommand(CLI::App& kit, int& exitCode);

// `render FILE DIR`: the pictures and intro frames of a content file as PNG.
void AddRenderCommand(CLI::App& kit, int& exitCode);

// `export FILE DIR`: a static reading copy of a content file: pages, texts, pictures, audio.
void AddExportCommand(CLI::App& kit, int& exitCode);

// Every command above, in the order `tl2kit --help` lists them.
void AddKitCommands(CLI::App& kit, int& exitCode);

}  // namespace tl2::kit
