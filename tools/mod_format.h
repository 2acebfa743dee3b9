// Namespace: tl2::kit.
// ProTracker modules with the "M.K." signature: the checks the magazine's player relies on, and
// padding to a slot's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tl2::kit {

inline constexpr size_t kModSignatureOffset = 1080;
inline constexpr size_t kModHeaderSize = 1084;

// The bytes the module's header accounts for: header, patterns, sample data. 0 if there is no
// whole header.
size_t ModDataSize(const uint8_t* bytes, size_t size);

// True if the "M.K." signature is at 1080 (a four-channel module).
bool HasModSignature(const uint8_t* bytes, size_t size);

// Checks signature and that the patterns and samples the header names are there.
bool CheckMod(const uint8_t* bytes, size_t size, std::string& error);

// Makes `mod` exactly `length` bytes long with zero bytes after its sample data.
bool PadMod(std::vector<uint8_t>& mod, size_t length, std::string& error);

}  // namespace tl2::kit
