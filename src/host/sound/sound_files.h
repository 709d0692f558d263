// The sound files a run writes, in the format the file name's suffix names (any case, one of
// kSoundFileSuffixes): WAV by the executable itself, the others through the sound module
// (sound_module.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/core/output_file.h"
#include "host/core/sound_tags.h"
#include "host/process/sound_file_writer.h"
#include "host/process/sound_formats.h"

namespace host {

// The suffix of `path`, in lower case without the point.
std::string LowerCaseSuffix(const std::filesystem::path& path);

// "" when a sound file of the format `suffix` names (lower case, no point) can be written, else
// why not. Only a format other than WAV loads the sound module to ask its libsndfile.
std::string SoundFormatProblem(const std::string& suffix);

// A sound file: its output file and the writer of its format. Its bytes go to a hidden file
// beside its name, which it takes on Finish (output_file.h); destroyed without Finish, it
// leaves no file. Files that must appear together (a render's mix and stems) are each
// completed, then each committed.
class SoundFile final : public SoundFileWriter {
 public:
  // `format` (a suffix) stands for the path's own suffix when given, as for "-".
  SoundFile(const std::filesystem::path& path, uint32_t rate_hz, const SoundTags& tags,
            const std::string& format = {});

  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override {
    writer_->WriteFrames(interleaved_stereo, frames, rate_hz);
  }
  // Complete, then Commit.
  void Finish() override;
  // Writes everything and closes the file, every error checked: all that can fail but the
  // rename. Throws std::runtime_error naming the file.
  void Complete();
  // Gives the completed file its name. Throws std::runtime_error naming the file.
  void Commit() { file_.Commit(); }

 private:
  OutputFile file_;
  std::unique_ptr<SoundFileWriter> writer_;  // declared after the file: goes first
};

// The sound file `path` names, for frames at rate_hz, carrying `tags`. Throws
// std::runtime_error naming the file when it cannot be created, or its format cannot be
// written.
std::unique_ptr<SoundFile> OpenSoundFile(const std::filesystem::path& path, uint32_t rate_hz,
                                         const SoundTags& tags = {},
                                         const std::string& format = {});

}  // namespace host
