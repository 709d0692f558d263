// The sound files of one song's render: the mix under the output's name and, with stems, each
// channel's stem beside it, NAME.1.EXT to NAME.8.EXT. The files appear only once all of them
// are whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gf1/audio_sink.h"
#include "host/core/sound_tags.h"
#include "host/sound/sound_files.h"

namespace host {

inline constexpr int kStemChannels = 8;

// Channel `channel`'s stem (1 to 8) of the render to `output`.
std::filesystem::path StemPath(const std::filesystem::path& output, int channel);

class RenderFiles {
 public:
  // Opens the mix (unless `mix` is false) and the eight stems (when `stems`), with `tags` (a
  // stem's title says its channel). Throws std::runtime_error naming a file that cannot be made.
  // An output of "-" is standard output, in `format`.
  RenderFiles(const std::filesystem::path& output, bool mix, bool stems, uint32_t rate_hz,
              const SoundTags& tags, const std::string& format);

  // The files in the order of a render's streams: the mix (nullptr when it is not written),
  // then the stems.
  std::vector<gf1::AudioSink*> sinks() const;
  // Completes every file, then gives each its name. Throws std::runtime_error naming one that
  // fails; when one cannot be completed, none takes its name.
  void Finish();

 private:
  std::unique_ptr<SoundFile> mix_;
  std::vector<std::unique_ptr<SoundFile>> stems_;
};

}  // namespace host
