#include "host/headless/png_writer.h"

#include <png.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "host/core/output_file.h"

namespace host {

namespace {

// The encoded file in memory, room for all of it set aside at once: no allocation happens
// where libpng may jump.
struct Encoded {
  std::vector<png_byte> bytes;
  size_t size = 0;
};

void Append(png_structp png, png_bytep data, size_t size) {
  auto& encoded = *static_cast<Encoded*>(png_get_io_ptr(png));
  if (size > encoded.bytes.size() - encoded.size) png_error(png, "more than a PNG of it takes");
  std::memcpy(encoded.bytes.data() + encoded.size, data, size);
  encoded.size += size;
}

// libpng reports errors by longjmp; the writer keeps no C++ objects with destructors alive
// between setjmp and the calls that may jump.
bool EncodeRows(Encoded& encoded, int width, int height, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &encoded, Append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

Frame DoubleSize(const Frame& frame) {
  Frame doubled{frame.width * 2, frame.height * 2, {}};
  doubled.pixels.resize(static_cast<size_t>(doubled.width) * doubled.height);
  for (int y = 0; y < doubled.height; ++y) {
    for (int x = 0; x < doubled.width; ++x) {
      doubled.pixels[static_cast<size_t>(y) * doubled.width + x] =
          frame.pixels[static_cast<size_t>(y / 2) * frame.width + x / 2];
    }
  }
  return doubled;
}

}  // namespace

void WritePng(const Frame& frame, const std::string& path) {
  std::vector<png_byte> bytes(frame.pixels.size() * 3);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    bytes[i * 3] = static_cast<png_byte>(frame.pixels[i] >> 16);
    bytes[i * 3 + 1] = static_cast<png_byte>(frame.pixels[i] >> 8);
    bytes[i * 3 + 2] = static_cast<png_byte>(frame.pixels[i]);
  }
  std::vector<png_bytep> rows(static_cast<size_t>(frame.height));
  for (int y = 0; y < frame.height; ++y) rows[y] = &bytes[static_cast<size_t>(y) * frame.width * 3];
  OutputFile file(path);
  // Deflate's stored blocks at worst, with the rows' filter bytes and the chunks around them.
  Encoded encoded;
  encoded.bytes.resize(bytes.size() + bytes.size() / 8 + 65536);
  if (!EncodeRows(encoded, frame.width, frame.height, rows.data())) {
    throw PngError("cannot write " + file.name() + ": the PNG cannot be encoded");
  }
  file.Write(std::string_view(reinterpret_cast<const char*>(encoded.bytes.data()), encoded.size));
  file.Commit();
}

void WriteDisplayPng(const platform::Machine& machine, const std::string& path) {
  Frame frame = RenderDisplay(machine, true);
  if (frame.width == 320) frame = DoubleSize(frame);
  WritePng(frame, path);
}

}  // namespace host
