/*
 * Picks the audio sink for a path by its suffix, compared in lower case: "wav" gets the built-in
 * sink, and everything else, no suffix included, goes to the sound module.
 */
#include "host/sound_files.h"

#include "host/sound_module.h"
#include "host/wav_file_sink.h"

namespace host {

std::string LowerCaseSuffix(const std::filesystem::path& path) {
  std::string suffix = path.extension().string();
  for (char& c : suffix) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return suffix.empty() ? suffix : suffix.substr(1);
}

std::unique_ptr<gf1::AudioSink> OpenSoundFile(const std::filesystem::path& path, uint32_t rate_hz) {
  if (LowerCaseSuffix(path) == "wav") return std::make_unique<WavFileSink>(path, rate_hz);
  return LoadSoundModule().open_sound_file(path, rate_hz);
}

}  // namespace host
