#include "zip_format.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tl2::kit {

namespace {

constexpr size_t kLongestComment = 65'535;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCommentLengthOffset = 20;
constexpr uint32_t kEndRecordSignature = 0x06054b50;
// A fixed time for built members (autumn 1995), so that the same members give the same bytes.
constexpr time_t kMemberTime = 815'000'000;

struct SourceCloser {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceCloser>;

// A libzip source over a copy of `bytes` that libzip owns: its rewrite of a buffer in place
// frees the old data itself, so the copy comes from malloc and is handed over.
SourcePtr MemorySource(const std::vector<uint8_t>& bytes, std::string& error) {
  zip_error_t zipError;
  zip_error_init(&zipError);
  void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
  if (copy != nullptr) std::memcpy(copy, bytes.data(), bytes.size());
  zip_source_t* source =
      zip_source_buffer_create(copy, copy != nullptr ? bytes.size() : 0, 1, &zipError);
  if (source == nullptr) {
    error = zip_error_strerror(&zipError);
    std::free(copy);
  }
  zip_error_fini(&zipError);
  return SourcePtr(source);
}

zip_t* OpenFrom(zip_source_t* source, int flags, std::string& error) {
  zip_error_t zipError;
  zip_error_init(&zipError);
  zip_source_keep(source);
  zip_t* archive = zip_open_from_source(source, flags, &zipError);
  if (archive == nullptr) {
    error = std::string("libzip cannot open it: ") + zip_error_strerror(&zipError);
    zip_source_free(source);
  }
  zip_error_fini(&zipError);
  return archive;
}

bool ReadBack(zip_source_t* source, std::vector<uint8_t>& out, std::string& error) {
  zip_stat_t stat;
  if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0) {
    error = "libzip wrote no archive";
    return false;
  }
  out.resize(static_cast<size_t>(stat.size));
  const zip_int64_t got = zip_source_read(source, out.data(), stat.size);
  zip_source_close(source);
  if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
    error = "libzip wrote a short archive";
    return false;
  }
  return true;
}

// Writes `comment` as the archive comment through libzip; `out` is the rewritten archive.
bool SetComment(const std::vector<uint8_t>& zip, const std::string& comment,
                std::vector<uint8_t>& out, std::string& error) {
  SourcePtr source = MemorySource(zip, error);
  if (!source) return false;
  zip_t* archive = OpenFrom(source.get(), 0, error);
  if (archive == nullptr) return false;
  if (zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(comment.size())) !=
      0) {
    error = std::string("libzip refused the comment: ") + zip_strerror(archive);
    zip_discard(archive);
    return false;
  }
  if (zip_close(archive) != 0) {
    error = std::string("libzip could not rewrite it: ") + zip_strerror(archive);
    zip_discard(archive);
    return false;
  }
  return ReadBack(source.get(), out, error);
}

// The end record's offset: the last signature that leaves room for its comment.
bool FindEndRecord(const std::vector<uint8_t>& zip, size_t& at) {
  if (zip.size() < kEndRecordSize) return false;
  for (size_t i = zip.size() - kEndRecordSize + 1; i-- > 0;) {
    const uint32_t signature =
        zip[i] | (zip[i + 1] << 8) | (zip[i + 2] << 16) | (static_cast<uint32_t>(zip[i + 3]) << 24);
    if (signature == kEndRecordSignature) {
      at = i;
      return true;
    }
  }
  return false;
}

// libzip keeps the comment's length as given, so this path is a fallback only: the comment is
// laid into the end record by hand when libzip's rewrite came out at another size.
bool PatchComment(std::vector<uint8_t>& zip, size_t length, std::string& error) {
  size_t at = 0;
  if (!FindEndRecord(zip, at) || at + kEndRecordSize > length ||
      length - at - kEndRecordSize > kLongestComment) {
    error = "its end record cannot take a comment of the needed length";
    return false;
  }
  const size_t comment = length - at - kEndRecordSize;
  zip.resize(at + kEndRecordSize);
  zip[at + kCommentLengthOffset] = static_cast<uint8_t>(comment & 0xFF);
  zip[at + kCommentLengthOffset + 1] = static_cast<uint8_t>(comment >> 8);
  zip.resize(length, ' ');
  return true;
}

}  // namespace

int ZipMemberCount(const std::vector<uint8_t>& bytes, std::string& error) {
  SourcePtr source = MemorySource(bytes, error);
  if (!source) return -1;
  zip_t* archive = OpenFrom(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (archive == nullptr) return -1;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  zip_discard(archive);
  return static_cast<int>(count);
}

bool ZipMembers(const std::vector<uint8_t>& bytes, std::vector<ZipMember>& members,
                std::string& error) {
  SourcePtr source = MemorySource(bytes, error);
  if (!source) return false;
  zip_t* archive = OpenFrom(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (archive == nullptr) return false;
  members.clear();
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0) continue;
    ZipMember member;
    if ((stat.valid & ZIP_STAT_NAME) != 0) member.name = stat.name;
    if ((stat.valid & ZIP_STAT_SIZE) != 0) member.size = stat.size;
    members.push_back(std::move(member));
  }
  zip_discard(archive);
  return true;
}

bool PadZip(std::vector<uint8_t>& zip, size_t length, std::string& error) {
  if (ZipMemberCount(zip, error) < 0) return false;
  if (zip.size() > length) {
    error = "is " + std::to_string(zip.size()) + " bytes, more than the " + std::to_string(length) +
            " of its slot";
    return false;
  }
  // libzip's rewrite without a comment gives the size the comment has to make up.
  std::vector<uint8_t> bare;
  if (!SetComment(zip, "", bare, error)) return false;
  if (bare.size() > length || length - bare.size() > kLongestComment) {
    error = "cannot be padded to " + std::to_string(length) +
            " bytes: the archive comment holds at most 65,535";
    return false;
  }
  std::vector<uint8_t> padded;
  if (!SetComment(bare, std::string(length - bare.size(), ' '), padded, error)) return false;
  if (padded.size() != length && !PatchComment(padded, length, error)) return false;
  zip = std::move(padded);
  return true;
}

bool BuildZip(const std::vector<std::pair<std::string, std::string>>& members,
              std::vector<uint8_t>& out, std::string& error) {
  SourcePtr source = MemorySource({}, error);
  if (!source) return false;
  zip_t* archive = OpenFrom(source.get(), ZIP_TRUNCATE, error);
  if (archive == nullptr) return false;
  for (const auto& [name, contents] : members) {
    zip_source_t* member = zip_source_buffer(archive, contents.data(), contents.size(), 0);
    const zip_int64_t index =
        member != nullptr ? zip_file_add(archive, name.c_str(), member, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      error = std::string("libzip cannot add ") + name + ": " + zip_strerror(archive);
      zip_source_free(member);
      zip_discard(archive);
      return false;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kMemberTime, 0);
  }
  if (zip_close(archive) != 0) {
    error = std::string("libzip could not write the archive: ") + zip_strerror(archive);
    zip_discard(archive);
    return false;
  }
  return ReadBack(source.get(), out, error);
}

}  // namespace tl2::kit
