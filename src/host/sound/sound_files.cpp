/*
 * Writes a sound file through the writer that suits its suffix, WAV directly and the rest through
 * the loaded sound module. The writer puts its bytes into an output file that gets its name only
 * at Commit, so Finish is Complete followed by Commit.
 */
#include "host/sound/sound_files.h"

#include <algorithm>
#include <stdexcept>

#include "host/process/sound_module.h"
#include "host/sound/wav_file_sink.h"

namespace host {

std::string LowerCaseSuffix(const std::filesystem::path& path) {
  std::string suffix = path.extension().string();
  // Only ASCII letters change, whatever the locale.
  for (char& c : suffix) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  // The extension starts with its point, so ".FLAC" becomes "flac"; a path without an extension
  // gives "".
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
    // A module that fails to load becomes a reason in the text, not an exception.
    return std::string("cannot be written: ") + e.what();
  }
}

SoundFile::SoundFile(const std::filesystem::path& path, uint32_t rate_hz, const SoundTags& tags,
                     const std::string& format)
    : file_(path) {
  const std::string suffix = format.empty() ? LowerCaseSuffix(path) : format;
  writer_ = suffix == "wav" ? std::make_unique<WavFileSink>(file_, rate_hz, tags)
                            : LoadSoundModule().open_sound_file(file_, suffix, rate_hz, tags);
}

void SoundFile::Finish() {
  Complete();
  Commit();
}

void SoundFile::Complete() {
  // The writer goes first, since finishing may still write to the file: WAV flushes its buffer and
  // rewrites its header.
  writer_->Finish();
  file_.Close();
}

std::unique_ptr<SoundFile> OpenSoundFile(const std::filesystem::path& path, uint32_t rate_hz,
                                         const SoundTags& tags, const std::string& format) {
  return std::make_unique<SoundFile>(path, rate_hz, tags, format);
}

}  // namespace host
