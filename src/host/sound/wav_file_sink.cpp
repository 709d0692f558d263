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

WavFileSink::WavFileSink(ByteOutput& file, uint32_t rate_hz) : file_(file), rate_hz_(rate_hz) {
  buffer_.reserve(kBufferBytes);
  WriteHeader();
}

void WavFileSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) {
  CheckFrameRate(file_.name(), rate_hz_, rate_hz);
  if (frames > (kMostDataBytes - data_bytes_) / kBytesPerFrame) {
    throw std::runtime_error("cannot write " + file_.name() + ": " + std::strerror(EFBIG));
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

void WavFileSink::Finish() {
  Flush();
  WriteHeader();
}

void WavFileSink::Flush() {
  file_.WriteAt(kHeaderBytes + flushed_bytes_, buffer_.data(), buffer_.size());
  flushed_bytes_ += buffer_.size();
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
  file_.WriteAt(0, header.data(), header.size());
}

}  // namespace host
