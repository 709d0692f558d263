/*
 * Reads rendered files back for the tests, either decoded by libsndfile to interleaved 16-bit
 * samples or as raw bytes.
 */
#include "sound_file.h"

#include <sndfile.h>

#include <fstream>
#include <sstream>

namespace e2e {

SoundFile ReadSoundFile(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // A file that does not open gives a default SoundFile.
  if (file == nullptr) return {};
  SoundFile sound;
  sound.rate_hz = static_cast<uint32_t>(info.samplerate);
  sound.channels = info.channels;
  sound.samples.resize(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_short(file, sound.samples.data(), info.frames);
  sf_close(file);
  return sound;
}

// A missing file gives an empty string, so two missing files compare equal.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace e2e
