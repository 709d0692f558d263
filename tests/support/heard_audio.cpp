/*
 * Saves a test's samples as a WAV file in the current folder and returns one line of text, even
 * when the writer throws a runtime_error, so the caller's failure message survives.
 */
#include "support/heard_audio.h"

#include <memory>
#include <stdexcept>

#include "host/sound/sound_files.h"

namespace test_support {

std::string WriteHeardAudio(const std::string& name, const std::vector<int16_t>& interleaved,
                            uint32_t rate_hz) {
  const std::filesystem::path path = std::filesystem::current_path() / (name + ".wav");
  try {
    const std::unique_ptr<host::SoundFileWriter> file = host::OpenSoundFile(path, rate_hz);
    // The writer counts stereo frames, so 96000 interleaved samples are passed as 48000.
    file->WriteFrames(interleaved.data(), interleaved.size() / 2, rate_hz);
    file->Finish();
  } catch (const std::runtime_error& fault) {
    return std::string("no audio to listen to: ") + fault.what();
  }
  return "listen to it: " + path.string();
}

}  // namespace test_support
