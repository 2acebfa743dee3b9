// The screen as a PNG file, the way a shot command takes it.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/scanout.h"
#include "platform/whole_file.h"

namespace pc {

namespace {

constexpr int kBytesPerPixel = 3;

// Unpacks each pixel in the order PNG_FORMAT_RGB expects: red, green, blue. The casts keep the low
// eight bits, so 0x00FF8040 gives FF, 80, 40 and the top byte is dropped.
std::vector<uint8_t> RgbBytes(const Frame& frame) {
  std::vector<uint8_t> rgb;
  rgb.reserve(frame.pixels.size() * kBytesPerPixel);
  for (const uint32_t pixel : frame.pixels) {
    rgb.push_back(static_cast<uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<uint8_t>(pixel));
  }
  return rgb;
}

bool WritePng(const Frame& frame, const std::string& path, std::string* error) {
  const size_t expected = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  // libpng is told only the width and height, so a pixel count that disagrees with them would make
  // it read past the end of the RGB bytes.
  if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() != expected) {
    if (error != nullptr) *error = "cannot write " + path + ": the screen has no picture";
    return false;
  }
  const std::vector<uint8_t> rgb = RgbBytes(frame);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  std::vector<uint8_t> png;
  // The first call has no buffer and only finds the size; the second fills the buffer. A row
  // stride of 0 means rows packed without padding, as RgbBytes lays them out. Either call failing
  // leaves size at 0, which the test below turns into the error.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) != 0) {
    png.resize(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
      size = 0;
    }
  }
  if (size == 0) {
    if (error != nullptr) *error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), size),
                        error);
}

}  // namespace

bool WriteShot(Machine& m, const std::string& path, std::string* error) {
  Frame frame;
  ScanOut(m.vga, &m.mouse, m.vga.Frames(), frame);
  return WritePng(frame, path, error);
}

}  // namespace pc
