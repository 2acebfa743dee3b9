#include "png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/whole_file.h"

namespace tl2::kit {

namespace {

constexpr int kPaletteColours = 256;

// libpng reports errors by longjmp; this keeps the message for the caller.
struct PngErrorSink {
  std::string message;
};

void OnPngError(png_structp png, png_const_charp text) {
  auto* sink = static_cast<PngErrorSink*>(png_get_error_ptr(png));
  if (sink != nullptr) sink->message = text;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->position + length > reader->bytes->size()) png_error(png, "file ends early");
  std::memcpy(out, reader->bytes->data() + reader->position, length);
  reader->position += length;
}

bool CheckIndexed(png_structp png, png_infop info, std::string& error) {
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    error = "not an indexed (palette) PNG";
    return false;
  }
  if (png_get_bit_depth(png, info) != 8) {
    error = "an indexed PNG of " + std::to_string(png_get_bit_depth(png, info)) +
            " bits per pixel; 8 are needed";
    return false;
  }
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    error = "an interlaced PNG; only plain ones are read";
    return false;
  }
  return true;
}

void TakePalette(png_structp png, png_infop info, IndexedImage& image) {
  png_colorp colours = nullptr;
  int count = 0;
  image.palette.fill(0);
  if (png_get_PLTE(png, info, &colours, &count) == 0) return;
  for (int i = 0; i < count && i < kPaletteColours; ++i) {
    image.palette[i * 3] = colours[i].red;
    image.palette[i * 3 + 1] = colours[i].green;
    image.palette[i * 3 + 2] = colours[i].blue;
  }
}

// The part of the decode that may longjmp: every object with a destructor is owned by the
// caller, so a jump out of here skips none.
bool DecodeBody(png_structp png, png_infop info, IndexedImage& image, std::vector<png_bytep>& rows,
                std::string& error) {
  png_read_info(png, info);
  if (!CheckIndexed(png, info, error)) return false;
  const auto width = png_get_image_width(png, info);
  const auto height = png_get_image_height(png, info);
  constexpr png_uint_32 kLargest = 8192;
  if (width == 0 || height == 0 || width > kLargest || height > kLargest) {
    error = "a PNG of an unusable size";
    return false;
  }
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(static_cast<size_t>(width) * height, 0);
  TakePalette(png, info, image);
  rows.assign(height, nullptr);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.pixels.data() + y * width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<pc::WholeFileWriter*>(png_get_io_ptr(png));
  if (!file->Write(std::string_view(reinterpret_cast<const char*>(data), length))) {
    png_error(png, "write failed");
  }
}

}  // namespace

bool DecodeIndexedPng(const std::vector<uint8_t>& bytes, IndexedImage& image, std::string& error) {
  constexpr size_t kSignatureSize = 8;
  if (bytes.size() < kSignatureSize || png_sig_cmp(bytes.data(), 0, kSignatureSize) != 0) {
    error = "not a PNG file";
    return false;
  }
  PngErrorSink sink;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  if (png == nullptr) {
    error = "libpng could not start";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{&bytes};
  std::vector<png_bytep> rows;
  volatile bool ok = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &reader, ReadFromMemory);
    ok = DecodeBody(png, info, image, rows, error);
  } else {
    error = "damaged PNG: " + sink.message;
  }
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  return ok;
}

bool ReadIndexedPng(const std::filesystem::path& path, IndexedImage& image, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = "cannot open " + path.string();
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
    bytes.insert(bytes.end(), block, block + got);
  }
  return DecodeIndexedPng(bytes, image, error);
}

bool WriteIndexedPng(const std::filesystem::path& path, const IndexedImage& image,
                     std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    error = "image has no pixels or a wrong pixel count";
    return false;
  }
  pc::WholeFileWriter file;
  if (!file.Open(path.string(), &error)) return false;
  PngErrorSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  volatile bool ok = false;
  if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &file, WriteToFile, nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[kPaletteColours];
    for (int i = 0; i < kPaletteColours; ++i) {
      colours[i] = {image.palette[i * 3], image.palette[i * 3 + 1], image.palette[i * 3 + 2]};
    }
    png_set_PLTE(png, info, colours, kPaletteColours);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
      png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width);
    }
    png_write_end(png, nullptr);
    ok = true;
  } else {
    error = "cannot write " + path.string() + ": " + sink.message;
  }
  png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
  if (ok) return file.Commit(&error);
  if (file.Failed()) file.Commit(&error);  // which gives the host's reason for the failed write
  return false;
}

}  // namespace tl2::kit
