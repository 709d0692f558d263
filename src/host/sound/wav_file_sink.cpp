#include "host/sound/wav_file_sink.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace host {

namespace {

constexpr size_t kBufferBytes = 1 << 16;
constexpr uint16_t kChannels = 2;

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, static_cast<uint16_t>(value));
  Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace

WavFileSink::WavFileSink(const std::filesystem::path& path, uint32_t rate_hz)
    : path_(path), rate_hz_(rate_hz), file_(std::fopen(path.c_str(), "wb")) {
  if (file_ == nullptr) {
    throw std::runtime_error("cannot create audio file " + path.string() + ": " +
                             std::strerror(errno));
  }
  buffer_.reserve(kBufferBytes);
  WriteHeader();
}

WavFileSink::~WavFileSink() {
  try {
    Flush();
    WriteHeader();
  } catch (const std::runtime_error&) {
    // The destructor cannot report it; the frames already written stay in the file.
  }
  std::fclose(file_);
}

void WavFileSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t) {
  if (frames > (kMostDataBytes - data_bytes_) / kBytesPerFrame) {
    errno = EFBIG;
    FailToWrite();
  }
  data_bytes_ += uint64_t{frames} * kBytesPerFrame;
  size_t samples = frames * kChannels;
  while (samples > 0) {
    if (buffer_.size() == kBufferBytes) Flush();
    const size_t taken = std::min(samples, (kBufferBytes - buffer_.size()) / 2);
    const size_t at = buffer_.size();
    buffer_.resize(at + 2 * taken);
    uint8_t* out = buffer_.data() + at;
    for (size_t i = 0; i < taken; ++i) {
      const auto sample = static_cast<uint16_t>(interleaved_stereo[i]);
      out[2 * i] = static_cast<uint8_t>(sample);
      out[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
    }
    interleaved_stereo += taken;
    samples -= taken;
  }
}

void WavFileSink::Flush() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    FailToWrite();
  }
  buffer_.clear();
}

// RIFF "WAVE", a 16-byte "fmt " chunk of integer PCM, and the "data" chunk's header.
void WavFileSink::WriteHeader() {
  std::array<uint8_t, kHeaderBytes> header{};
  const auto data = static_cast<uint32_t>(data_bytes_);
  std::memcpy(header.data(), "RIFF", 4);
  Put32(header.data() + 4, kHeaderBytes - 8 + data);
  std::memcpy(header.data() + 8, "WAVEfmt ", 8);
  Put32(header.data() + 16, 16);
  Put16(header.data() + 20, 1);  // PCM
  Put16(header.data() + 22, kChannels);
  Put32(header.data() + 24, rate_hz_);
  Put32(header.data() + 28, rate_hz_ * kBytesPerFrame);
  Put16(header.data() + 32, kBytesPerFrame);
  Put16(header.data() + 34, 16);
  std::memcpy(header.data() + 36, "data", 4);
  Put32(header.data() + 40, data);
  const long end = std::ftell(file_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size() ||
      (end > 0 && std::fseek(file_, end, SEEK_SET) != 0) || std::fflush(file_) != 0) {
    FailToWrite();
  }
}

void WavFileSink::FailToWrite() const {
  throw std::runtime_error("cannot write audio file " + path_.string() + ": " +
                           std::strerror(errno));
}

}  // namespace host
