#include "host/sound/sound_files.h"

#include <algorithm>
#include <stdexcept>

#include "host/core/output_file.h"
#include "host/process/sound_module.h"
#include "host/sound/wav_file_sink.h"

namespace host {

std::string LowerCaseSuffix(const std::filesystem::path& path) {
  std::string suffix = path.extension().string();
  for (char& c : suffix) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return suffix.empty() ? suffix : suffix.substr(1);
}

std::string SoundFormatProblem(const std::string& suffix) {
  if (std::find(kSoundFileSuffixes.begin(), kSoundFileSuffixes.end(), suffix) ==
      kSoundFileSuffixes.end()) {
    return "is not a sound file format";
  }
  if (suffix == "wav") return {};
  try {
    if (LoadSoundModule().writes(suffix)) return {};
    return "is a format that the installed libsndfile does not write";
  } catch (const std::runtime_error& e) {
    return std::string("cannot be written: ") + e.what();
  }
}

namespace {

// The output file and the writer of its format, which goes first.
class SoundFile final : public SoundFileWriter {
 public:
  SoundFile(const std::filesystem::path& path, uint32_t rate_hz, const SoundTags& tags)
      : file_(path) {
    const std::string suffix = LowerCaseSuffix(path);
    writer_ = suffix == "wav" ? std::make_unique<WavFileSink>(file_, rate_hz, tags)
                              : LoadSoundModule().open_sound_file(file_, suffix, rate_hz, tags);
  }

  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override {
    writer_->WriteFrames(interleaved_stereo, frames, rate_hz);
  }
  void Finish() override {
    writer_->Finish();
    file_.Commit();
  }

 private:
  OutputFile file_;
  std::unique_ptr<SoundFileWriter> writer_;
};

}  // namespace

std::unique_ptr<SoundFileWriter> OpenSoundFile(const std::filesystem::path& path, uint32_t rate_hz,
                                               const SoundTags& tags) {
  return std::make_unique<SoundFile>(path, rate_hz, tags);
}

}  // namespace host
