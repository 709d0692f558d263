// An audio sink that writes a WAV file of 16-bit stereo PCM: the 44-byte RIFF header (its sizes
// filled in when the sink closes) and the frames as they come. The file's rate is fixed when it
// is opened; frames arriving at another rate are written as they are. A WAV file holds at most
// 4 GiB of frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "gf1/audio_sink.h"

namespace host {

class WavFileSink : public gf1::AudioSink {
 public:
  static constexpr uint32_t kHeaderBytes = 44;
  // The RIFF size field counts everything after itself, header included.
  static constexpr uint64_t kMostDataBytes = 0xFFFFFFFFu - (kHeaderBytes - 8);
  static constexpr uint16_t kBytesPerFrame = 4;  // 16-bit stereo
  static constexpr int64_t kMostFrames = kMostDataBytes / kBytesPerFrame;

  // Throws std::runtime_error naming the file when it cannot be created.
  WavFileSink(const std::filesystem::path& path, uint32_t rate_hz);
  ~WavFileSink() override;
  WavFileSink(const WavFileSink&) = delete;
  WavFileSink& operator=(const WavFileSink&) = delete;

  // Throws std::runtime_error when the file cannot be written or would grow past 4 GiB.
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;

 private:
  void Flush();
  void WriteHeader();
  [[noreturn]] void FailToWrite() const;

  std::filesystem::path path_;
  uint32_t rate_hz_;
  std::FILE* file_;
  uint64_t data_bytes_ = 0;      // written and buffered
  std::vector<uint8_t> buffer_;  // little-endian samples not yet written
};

}  // namespace host
