/*
 * Opens a render's mix and stems, hands them out as sinks and finishes them together. Finish must
 * be called after the last frame for the files to take their names.
 */
#include "host/render/render_files.h"

#include <string>

namespace host {

namespace fs = std::filesystem;

// For "a.flac" and channel 3 this is "a.3.flac".
fs::path StemPath(const fs::path& output, int channel) {
  fs::path stem = output;
  stem.replace_filename(output.stem().string() + "." + std::to_string(channel) +
                        output.extension().string());
  return stem;
}

RenderFiles::RenderFiles(const fs::path& output, bool mix, bool stems, uint32_t rate_hz,
                         const SoundTags& tags, const std::string& format) {
  // Only standard output is given the format; a named file passes an empty one.
  if (mix) mix_ = OpenSoundFile(output, rate_hz, tags, output == "-" ? format : std::string{});
  for (int channel = 1; stems && channel <= kStemChannels; ++channel) {
    SoundTags stem = tags;
    stem.title += " (channel " + std::to_string(channel) + ")";
    stems_.push_back(OpenSoundFile(StemPath(output, channel), rate_hz, stem));
  }
}

std::vector<gf1::AudioSink*> RenderFiles::sinks() const {
  // A missing mix keeps its place as nullptr, so the stems' positions do not shift.
  std::vector<gf1::AudioSink*> sinks{mix_.get()};
  for (const std::unique_ptr<SoundFile>& stem : stems_) sinks.push_back(stem.get());
  return sinks;
}

void RenderFiles::Finish() {
  std::vector<SoundFile*> files;
  if (mix_) files.push_back(mix_.get());
  for (const std::unique_ptr<SoundFile>& stem : stems_) files.push_back(stem.get());
  // Two loops, so that a failure to complete any file comes before the first Commit.
  for (SoundFile* file : files) file->Complete();
  for (SoundFile* file : files) file->Commit();
}

}  // namespace host
