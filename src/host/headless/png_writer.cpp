#include "host/headless/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace host {

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// libpng reports errors by longjmp; the writer keeps no C++ objects with destructors alive
// between setjmp and the calls that may jump.
bool WriteRows(FILE* file, int width, int height, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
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
  const std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw PngError("cannot write " + path);
  if (!WriteRows(file.get(), frame.width, frame.height, rows.data())) {
    throw PngError("writing the PNG " + path + " failed");
  }
  if (std::fflush(file.get()) != 0) throw PngError("writing " + path + " failed");
}

void WriteDisplayPng(const platform::Machine& machine, const std::string& path) {
  Frame frame = RenderDisplay(machine, true);
  if (frame.width == 320) frame = DoubleSize(frame);
  WritePng(frame, path);
}

}  // namespace host
