#include "platform/headless/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace pc {

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kBytesPerFrame = kChannels * kBytesPerSample;
constexpr uint32_t kHeaderBytes = 44;
// The RIFF sizes are 32-bit; a longer recording keeps its frames but its header says what fits.
constexpr uint64_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - (kHeaderBytes - 8);

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

WavWriter::~WavWriter() {
  if (IsOpen()) Close(nullptr);
}

// Until the end is known the header gives the longest length: a reader of a stream (a FIFO, a
// terminal) that cannot be rewound takes the frames as they come.
bool WavWriter::Open(const std::string& path, int sampleRate, std::string* error) {
  path_ = path;
  sampleRate_ = sampleRate;
  frames_ = 0;
  if (!file_.Open(path, error)) return false;
  WriteHeader(kMaxDataBytes);
  return true;
}

void WavWriter::WriteHeader(uint64_t dataBytes) {
  std::vector<uint8_t> header;
  header.reserve(kHeaderBytes);
  PutTag(header, "RIFF");
  PutLe32(header, static_cast<uint32_t>(dataBytes + kHeaderBytes - 8));
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  PutLe32(header, 16);  // size of the format block
  PutLe16(header, 1);   // PCM
  PutLe16(header, kChannels);
  PutLe32(header, static_cast<uint32_t>(sampleRate_));
  PutLe32(header, static_cast<uint32_t>(sampleRate_ * kBytesPerFrame));
  PutLe16(header, kBytesPerFrame);
  PutLe16(header, kBytesPerSample * 8);
  PutTag(header, "data");
  PutLe32(header, static_cast<uint32_t>(dataBytes));
  file_.Write(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
}

void WavWriter::Append(const int16_t* frames, int frameCount) {
  if (!IsOpen() || frameCount <= 0) return;
  const size_t samples = static_cast<size_t>(frameCount) * kChannels;
  std::vector<uint8_t> bytes;
  bytes.reserve(samples * kBytesPerSample);
  for (size_t i = 0; i < samples; ++i) PutLe16(bytes, static_cast<uint16_t>(frames[i]));
  file_.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  frames_ += static_cast<uint64_t>(frameCount);
}

void WavWriter::AppendSilence(int frameCount) {
  if (frameCount <= 0) return;
  const std::vector<int16_t> silence(static_cast<size_t>(frameCount) * kChannels, 0);
  Append(silence.data(), frameCount);
}

bool WavWriter::Close(std::string* error) {
  if (!IsOpen()) return false;
  if (std::fseek(file_.Stream(), 0, SEEK_SET) == 0) {
    WriteHeader(std::min<uint64_t>(frames_ * kBytesPerFrame, kMaxDataBytes));
  } else if (errno != ESPIPE) {
    const int code = errno;
    file_.Abandon();
    if (error != nullptr) *error = "cannot write " + path_ + ": " + std::strerror(code);
    return false;
  }
  return file_.Commit(error);
}

}  // namespace pc
