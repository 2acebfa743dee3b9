// What the pictures and the intro cost to decode. The 256-colour PCX decoder draws a 640x480
// picture of the demo onto the card's screen. The intro's animation player decodes every frame of
// the demo's "tl2.fli" (the ring frame included) through its own frame routine with no wait after a
// frame, in-process on the headless machine: file reads through the emulated DOS, chunks into
// video memory and the DAC. Beside it, ffmpeg decodes the same file to raw 8-bit frames as a whole
// process, its start included, timed by the wall clock; its start alone (`-version`) is given too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/catalogue_table.h"
#include "demo_folder.h"
#include "pictures/fli_player.h"
#include "platform/services.h"
#include "records/archive_layout.h"
#include "records/records.h"
#include "toolkit/pcx_decoder.h"
#include "toolkit/svga_cards.h"

namespace {

namespace fs = std::filesystem;
using tl2::bench::ChildCpuMs;
using tl2::bench::CurrentDirectory;
using tl2::bench::DemoFolder;
using tl2::bench::kNsPerMs;
using tl2::bench::QuietMachine;
using tl2::bench::RunQuietly;

constexpr char kAnimationFile[] = "tl2.fli";
constexpr int32_t kAnimationHeaderSize = 128;
constexpr int32_t kFrameCountOffset = 6;
constexpr uint8_t kStandardMode = 0x13;
constexpr int64_t kFramePixels = 320 * 200;
// ffmpeg writes each 8-bit frame followed by its 256-entry palette of four bytes an entry.
constexpr int64_t kRawFrameBytes = kFramePixels + 256 * 4;

// The demo magazine with the intro's animation beside it, cut from the content file as the first
// start writes it.
class IntroFolder {
 public:
  IntroFolder() : demo_("tl2-pictures-bench") {
    if (!demo_.ok()) {
      error_ = demo_.error();
      return;
    }
    std::ifstream in(demo_.content(), std::ios::binary);
    std::vector<char> bytes(tl2::kIntroAnimationLength);
    in.seekg(tl2::kIntroAnimationOffset);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream out(animation(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!in || !out) error_ = "cannot write the intro's animation";
    frames_ =
        uint16_t(uint8_t(bytes[kFrameCountOffset]) | uint8_t(bytes[kFrameCountOffset + 1]) << 8);
  }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const fs::path& path() const { return demo_.path(); }
  fs::path animation() const { return demo_.path() / kAnimationFile; }
  // Frames in the header, without the ring frame that follows them.
  int frames() const { return frames_; }

 private:
  DemoFolder demo_;
  std::string error_;
  int frames_ = 0;
};

const IntroFolder& Intro() {
  static const IntroFolder folder;
  return folder;
}

bool IntroReady(benchmark::State& state) {
  if (!Intro().ok()) state.SkipWithError(Intro().error().c_str());
  return Intro().ok();
}

const tl2::PictureSlice* FirstCardPicture() {
  for (int n = 1; n <= tl2::kItemCount; ++n) {
    const tl2::CatalogueItem& item = tl2::CatalogueEntry(n);
    if (item.picture != nullptr && item.picture->mode == 640) return item.picture;
  }
  return nullptr;
}

void BM_DecodePcx256Card640x480(benchmark::State& state) {
  const tl2::PictureSlice* picture = FirstCardPicture();
  if (!IntroReady(state) || picture == nullptr) {
    if (picture == nullptr) state.SkipWithError("no 640x480 picture in the catalogue");
    return;
  }
  const CurrentDirectory here(Intro().path());
  QuietMachine pc;
  pc.Time([picture] {
    tl2::PictureParams& params = tl2::Records().pictureParams;
    params.cardIndex = static_cast<uint16_t>(tl2::CardForKey('c'));
    tl2::SetCard();
    tl2::SetMode256();
    params.position = static_cast<uint32_t>(picture->offset);
    params.xOffset = picture->x;
    params.yOffset = 0;
    params.lineWidth = 640;
  });
  int64_t virtualNs = 0;
  for (auto _ : state) virtualNs = pc.Time(tl2::DecodePcx256);
  state.SetItemsProcessed(state.iterations() * int64_t{picture->width} * picture->height);
  state.counters["virtual_ms"] = double(virtualNs) / kNsPerMs;
}
BENCHMARK(BM_DecodePcx256Card640x480)->Unit(benchmark::kMillisecond);

// Every frame after the file header, the ring frame included, as ffmpeg decodes them.
int DecodeAllFrames(int frames) {
  pc::DosHandle file = 0;
  if (pc::DosOpen(kAnimationFile, pc::DosAccess::kRead, file) != pc::kDosOk) return 0;
  uint32_t at = 0;
  pc::DosSeek(file, kAnimationHeaderSize, pc::DosOrigin::kStart, at);
  int decoded = 0;
  while (decoded <= frames && tl2::PlayFrame(file, 0)) ++decoded;
  pc::DosClose(file);
  return decoded;
}

void BM_IntroDecodeInProcess(benchmark::State& state) {
  if (!IntroReady(state)) return;
  const CurrentDirectory here(Intro().path());
  QuietMachine pc;
  pc.Time([] { pc::BiosSetVideoMode(kStandardMode); });
  const int frames = Intro().frames();
  int decoded = 0;
  for (auto _ : state) {
    pc.Time([&] { decoded = DecodeAllFrames(frames); });
  }
  if (decoded != frames + 1) state.SkipWithError("the player stopped before the ring frame");
  state.SetItemsProcessed(state.iterations() * decoded);
  state.counters["frames"] = decoded;
}
BENCHMARK(BM_IntroDecodeInProcess)->Unit(benchmark::kMillisecond);

std::vector<std::string> FfmpegDecode(const fs::path& output) {
  return {"ffmpeg",       "-v",       "error",    "-i",   Intro().animation().string(),
          "-f",           "rawvideo", "-pix_fmt", "pal8", "-y",
          output.string()};
}

// ffmpeg exits with 0 on some input it could not read: the frames it writes are counted once.
bool FfmpegDecodesEveryFrame(benchmark::State& state) {
  const fs::path check = Intro().path() / "frames.raw";
  if (!RunQuietly(FfmpegDecode(check))) {
    state.SkipWithError("ffmpeg failed or is not installed");
    return false;
  }
  std::error_code error;
  const auto size = static_cast<int64_t>(fs::file_size(check, error));
  fs::remove(check, error);
  if (size != (Intro().frames() + 1) * kRawFrameBytes) {
    state.SkipWithError("ffmpeg wrote other frames than the player decodes");
    return false;
  }
  return true;
}

void RunProcessBenchmark(benchmark::State& state, const std::vector<std::string>& command) {
  const double cpuBefore = ChildCpuMs();
  for (auto _ : state) {
    if (!RunQuietly(command)) {
      state.SkipWithError("the command failed");
      break;
    }
  }
  state.counters["process_cpu_ms"] =
      state.iterations() > 0 ? (ChildCpuMs() - cpuBefore) / double(state.iterations()) : 0;
}

void BM_IntroDecodeFfmpegProcess(benchmark::State& state) {
  if (!IntroReady(state) || !FfmpegDecodesEveryFrame(state)) return;
  RunProcessBenchmark(state, FfmpegDecode("/dev/null"));
  state.SetItemsProcessed(state.iterations() * (Intro().frames() + 1));
  state.counters["frames"] = Intro().frames() + 1;
}
BENCHMARK(BM_IntroDecodeFfmpegProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegStartOnly(benchmark::State& state) {
  RunProcessBenchmark(state, {"ffmpeg", "-hide_banner", "-version"});
}
BENCHMARK(BM_FfmpegStartOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
