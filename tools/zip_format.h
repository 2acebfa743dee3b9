// Namespace: tl2::kit.
// ZIP archives held in memory, through libzip: member count, and padding to a slot's length with
// the archive comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tl2::kit {

// Members of the ZIP in `bytes`, or -1 (with a reason) if libzip cannot open it.
int ZipMemberCount(const std::vector<uint8_t>& bytes, std::string& error);

// A member as the archive's directory gives it: the name's bytes as stored (DOS archives keep
// them in a code page of their own) and the size unpacked.
struct ZipMember {
  std::string name;
  uint64_t size = 0;
};

// The members of the ZIP in `bytes`, in the directory's order; false with a reason if libzip
// cannot open it.
bool ZipMembers(const std::vector<uint8_t>& bytes, std::vector<ZipMember>& members,
                std::string& error);

// Makes `zip` exactly `length` bytes long by giving it an archive comment of spaces. Fails if it
// is not a ZIP, is already longer, or would need a comment over 65,535 bytes.
bool PadZip(std::vector<uint8_t>& zip, size_t length, std::string& error);

// Builds a ZIP in memory from (name, contents) pairs, stored uncompressed; for tests and demos.
bool BuildZip(const std::vector<std::pair<std::string, std::string>>& members,
              std::vector<uint8_t>& out, std::string& error);

}  // namespace tl2::kit
