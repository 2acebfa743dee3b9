// Namespace: tl2::kit::fixture.
// The files of tests/kit/embed_fixture, embedded by cmake/EmbedFiles.cmake as the demo's data is,
// so that a test can hold the embedded bytes against the files themselves.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "demo_data.h"

namespace tl2::kit::fixture {

using tl2::kit::EmbeddedFile;

std::span<const EmbeddedFile> FixtureDataFiles();
std::optional<std::string_view> FixtureData(std::string_view name);

}  // namespace tl2::kit::fixture
