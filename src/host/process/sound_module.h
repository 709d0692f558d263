// The sound files that libsndfile writes (FLAC, Ogg Vorbis, Ogg Opus, MP3) come from a shared
// module of their own, so that a run writing WAV, or no sound file, never loads libsndfile and
// the codec libraries under it. It is looked for as the live module is (shared_module.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "host/core/output_file.h"
#include "host/core/sound_tags.h"
#include "host/process/sound_file_writer.h"

namespace host {

// What the module gives: SoundFileSink (sound_file_sink.h).
struct SoundModule {
  // A writer of the format `suffix` names (lower case, no point) into `file`, which outlives it,
  // with `tags`.
  std::unique_ptr<SoundFileWriter> (*open_sound_file)(ByteOutput& file, std::string_view suffix,
                                                      uint32_t rate_hz, const SoundTags& tags);
  // Whether the installed libsndfile writes the format of `suffix` (lower case, no point).
  bool (*writes)(std::string_view suffix);
};

// The module's entry point, the one symbol it exports.
inline constexpr char kSoundModuleEntry[] = "zunda_sound_module";
using SoundModuleEntry = const SoundModule* (*)();

// Loads the module on first use. Throws std::runtime_error, saying where it looked and why it
// failed, when it cannot be loaded.
const SoundModule& LoadSoundModule();

}  // namespace host
