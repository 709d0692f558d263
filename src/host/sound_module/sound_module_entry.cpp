// The sound module's entry point (see sound_module.h).
#include <algorithm>
#include <string>
#include <vector>

#include "host/process/sound_module.h"
#include "host/sound_module/sound_file_sink.h"

// C linkage and default visibility keep the symbol findable by its plain name in the loaded
// module. The table is static, so the returned pointer stays good while the module is loaded, and
// the caller must not free it.
extern "C" __attribute__((visibility("default"))) const host::SoundModule* zunda_sound_module() {
  static constexpr host::SoundModule kModule{
      [](host::ByteOutput& file, std::string_view suffix, uint32_t rate_hz,
         const host::SoundTags& tags) -> std::unique_ptr<host::SoundFileWriter> {
        return std::make_unique<host::SoundFileSink>(file, suffix, rate_hz, tags);
      },
      [](std::string_view suffix) {
        const std::vector<std::string> writable = host::WritableSoundSuffixes();
        return std::find(writable.begin(), writable.end(), suffix) != writable.end();
      }};
  return &kModule;
}
