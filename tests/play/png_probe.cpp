// png_probe FILE X Y: prints "WIDTH HEIGHT RRGGBB" for a PNG and the colour of one of its pixels,
// so that script tests can check a shot without an image tool.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: png_probe FILE X Y\n");
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, argv[1]) == 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
    return 1;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], image.message);
    return 1;
  }
  const long x = std::strtol(argv[2], nullptr, 10);
  const long y = std::strtol(argv[3], nullptr, 10);
  if (x < 0 || y < 0 || x >= static_cast<long>(image.width) ||
      y >= static_cast<long>(image.height)) {
    std::fprintf(stderr, "%s: (%ld, %ld) is outside the picture\n", argv[1], x, y);
    return 1;
  }
  const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 3;
  std::printf("%u %u %02x%02x%02x\n", image.width, image.height, rgb[at], rgb[at + 1], rgb[at + 2]);
  return 0;
}
