/*
 * Loads the sound module on the first call and hands out the function table that its entry point
 * returns.
 */
#include "host/process/sound_module.h"

#include "host/process/shared_module.h"

namespace host {

const SoundModule& LoadSoundModule() {
  // A load that throws leaves the static unset, so the next call tries again.
  static const SoundModule& module = *reinterpret_cast<SoundModuleEntry>(
      LoadModuleEntry(ZUNDA_SOUND_MODULE_NAME, ZUNDA_SOUND_MODULE_FROM_BINDIR, kSoundModuleEntry,
                      "the sound-file writers"))();
  return module;
}

}  // namespace host
