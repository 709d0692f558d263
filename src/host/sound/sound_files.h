// The sound files a run writes, in the format the file name's suffix names (any case, one of
// kSoundFileSuffixes): WAV by the executable itself, the others through the sound module
// (sound_module.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/core/sound_tags.h"
#include "host/process/sound_file_writer.h"
#include "host/process/sound_formats.h"

namespace host {

// The suffix of `path`, in lower case without the point.
std::string LowerCaseSuffix(const std::filesystem::path& path);

// "" when a sound file of the format `suffix` names (lower case, no point) can be written, else
// why not. Only a format other than WAV loads the sound module to ask its libsndfile.
std::string SoundFormatProblem(const std::string& suffix);

// The sound file `path` names, for frames at rate_hz, carrying `tags`. Its bytes go to a hidden
// file beside it, which takes the name on Finish (output_file.h); destroyed without Finish, it
// leaves no file. Throws std::runtime_error naming the file when it cannot be created, or its
// format cannot be written.
std::unique_ptr<SoundFileWriter> OpenSoundFile(const std::filesystem::path& path, uint32_t rate_hz,
                                               const SoundTags& tags = {});

}  // namespace host
