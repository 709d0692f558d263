// Sound files read back for the end-to-end tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct SoundFile {
  uint32_t rate_hz = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

// Empty (rate 0) when the file cannot be read.
SoundFile ReadSoundFile(const std::filesystem::path& path);
// The file's bytes.
std::string ReadBytes(const std::filesystem::path& path);

}  // namespace e2e
