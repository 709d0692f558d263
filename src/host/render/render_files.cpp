#include "host/render/render_files.h"

#include <string>

#include "host/sound/sound_files.h"

namespace host {

namespace fs = std::filesystem;

fs::path StemPath(const fs::path& output, int channel) {
  fs::path stem = output;
  stem.replace_filename(output.stem().string() + "." + std::to_string(channel) +
                        output.extension().string());
  return stem;
}

RenderFiles::RenderFiles(const fs::path& output, bool mix, bool stems, uint32_t rate_hz,
                         const SoundTags& tags) {
  if (mix) mix_ = OpenSoundFile(output, rate_hz, tags);
  for (int channel = 1; stems && channel <= kStemChannels; ++channel) {
    SoundTags stem = tags;
    stem.title += " (channel " + std::to_string(channel) + ")";
    stems_.push_back(OpenSoundFile(StemPath(output, channel), rate_hz, stem));
  }
}

std::vector<gf1::AudioSink*> RenderFiles::sinks() const {
  std::vector<gf1::AudioSink*> sinks{mix_.get()};
  for (const std::unique_ptr<SoundFileWriter>& stem : stems_) sinks.push_back(stem.get());
  return sinks;
}

void RenderFiles::Finish() {
  if (mix_) mix_->Finish();
  for (const std::unique_ptr<SoundFileWriter>& stem : stems_) stem->Finish();
}

}  // namespace host
