#include "intro_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "fli_decode.h"
#include "png_image.h"

namespace tl2::kit {
namespace {

constexpr int kRetracesPerSecond = 70;
constexpr int kCentisecondsPerSecond = 100;
constexpr size_t kSpeedOffset = 16;
constexpr int kColourCount = 256;
constexpr int kColourResolution = 8;

int Speed(const uint8_t* fli, size_t size) {
  if (size < kSpeedOffset + 2) return 0;
  return fli[kSpeedOffset] | (fli[kSpeedOffset + 1] << 8);
}

// GIF delays count hundredths of a second: frame k ends at the hundredth nearest to k frames of
// `speed` retraces, so that the rounding never adds up.
int DelayOf(int frame, int speed) {
  const auto end = [speed](int k) {
    const long long ticks = static_cast<long long>(k) * speed * kCentisecondsPerSecond;
    return static_cast<int>((ticks + kRetracesPerSecond / 2) / kRetracesPerSecond);
  };
  return end(frame) - end(frame - 1);
}

int Collect(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  return length;
}

struct Rect {
  int left = 0, top = 0, width = 1, height = 1;
};

// The smallest rectangle that holds every pixel that differs; one pixel when none does.
Rect Changed(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  int x1 = kFliWidth, y1 = kFliHeight, x2 = -1, y2 = -1;
  for (int y = 0; y < kFliHeight; ++y) {
    const uint8_t* a = before.data() + static_cast<size_t>(y) * kFliWidth;
    const uint8_t* b = after.data() + static_cast<size_t>(y) * kFliWidth;
    for (int x = 0; x < kFliWidth; ++x) {
      if (a[x] == b[x]) continue;
      x1 = std::min(x1, x);
      x2 = std::max(x2, x);
      y1 = std::min(y1, y);
      y2 = std::max(y2, y);
    }
  }
  if (x2 < 0) return {};
  return {x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

struct MapCloser {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapCloser>;

MapPtr ColourMap(const std::array<uint8_t, 768>& palette) {
  std::array<GifColorType, kColourCount> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  }
  return MapPtr(GifMakeMapObject(kColourCount, colours.data()));
}

class GifWriter {
 public:
  GifWriter(std::string& out, int speed) : speed_(speed) {
    int code = 0;
    gif_ = EGifOpen(&out, Collect, &code);
    if (gif_ != nullptr) EGifSetGifVersion(gif_, true);
  }
  ~GifWriter() { Close(); }
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  void Frame(int number, const IndexedImage& screen) {
    if (gif_ == nullptr || failed_) return;
    if (number == 1) Start(screen.palette);
    const bool newPalette = number == 1 || screen.palette != shownPalette_;
    const Rect rect =
        newPalette ? Rect{0, 0, kFliWidth, kFliHeight} : Changed(shown_, screen.pixels);
    const MapPtr local = screen.palette != global_ ? ColourMap(screen.palette) : nullptr;
    std::array<GifByteType, 4> control{};
    GraphicsControlBlock block{DISPOSE_DO_NOT, false, DelayOf(number, speed_),
                               NO_TRANSPARENT_COLOR};
    EGifGCBToExtension(&block, control.data());
    failed_ = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(control.size()),
                               control.data()) != GIF_OK ||
              EGifPutImageDesc(gif_, rect.left, rect.top, rect.width, rect.height, false,
                               local.get()) != GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(rect.width));
    for (int y = rect.top; y < rect.top + rect.height && !failed_; ++y) {
      const auto* row = screen.pixels.data() + static_cast<size_t>(y) * kFliWidth + rect.left;
      std::copy(row, row + rect.width, line.begin());
      failed_ = EGifPutLine(gif_, line.data(), rect.width) != GIF_OK;
    }
    shown_ = screen.pixels;
    shownPalette_ = screen.palette;
  }

  // False when any step failed.
  bool Close() {
    if (gif_ == nullptr) return false;
    int code = 0;
    const bool closed = EGifCloseFile(gif_, &code) == GIF_OK;
    gif_ = nullptr;
    return closed && !failed_;
  }

 private:
  void Start(const std::array<uint8_t, 768>& palette) {
    global_ = palette;
    const MapPtr map = ColourMap(palette);
    failed_ =
        map == nullptr ||
        EGifPutScreenDesc(gif_, kFliWidth, kFliHeight, kColourResolution, 0, map.get()) != GIF_OK ||
        !PutLoopForEver();
  }

  bool PutLoopForEver() {
    static constexpr std::array<GifByteType, 11> kApplication = {'N', 'E', 'T', 'S', 'C', 'A',
                                                                 'P', 'E', '2', '.', '0'};
    static constexpr std::array<GifByteType, 3> kLoops = {1, 0, 0};
    return EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif_, static_cast<int>(kApplication.size()),
                                 kApplication.data()) == GIF_OK &&
           EGifPutExtensionBlock(gif_, static_cast<int>(kLoops.size()), kLoops.data()) == GIF_OK &&
           EGifPutExtensionTrailer(gif_) == GIF_OK;
  }

  GifFileType* gif_ = nullptr;
  int speed_;
  bool failed_ = false;
  std::array<uint8_t, 768> global_{};
  std::array<uint8_t, 768> shownPalette_{};
  std::vector<uint8_t> shown_;
};

}  // namespace

bool EncodeIntroGif(const uint8_t* fli, size_t size, std::string& gif, std::string& error) {
  gif.clear();
  GifWriter writer(gif, Speed(fli, size));
  if (!DecodeFliFrames(
          fli, size, [&](int frame, const IndexedImage& screen) { writer.Frame(frame, screen); },
          error)) {
    return false;
  }
  if (!writer.Close()) {
    error = "the GIF could not be encoded";
    return false;
  }
  return true;
}

}  // namespace tl2::kit
