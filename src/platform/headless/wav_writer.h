// A PCM WAV file of 16-bit stereo frames, written as the frames come; the sizes in the header are
// filled in when it is closed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/whole_file.h"

namespace pc {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Open(const std::string& path, int sampleRate, std::string* error);
  bool IsOpen() const { return file_.Stream() != nullptr; }
  // Interleaved left/right frames.
  void Append(const int16_t* frames, int frameCount);
  void AppendSilence(int frameCount);
  // Completes the header (where the output can be rewound) and puts the file in its place.
  bool Close(std::string* error);
  uint64_t Frames() const { return frames_; }

 private:
  void WriteHeader(uint64_t dataBytes);

  WholeFileWriter file_;
  std::string path_;
  int sampleRate_ = 44100;
  uint64_t frames_ = 0;
};

}  // namespace pc
