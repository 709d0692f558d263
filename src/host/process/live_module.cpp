/*
 * Loads the live module on the first call and hands out the function table that its entry point
 * returns.
 */
#include "host/process/live_module.h"

#include "host/process/shared_module.h"

namespace host {

const LiveModule& LoadLiveModule() {
  // The static is set once; when loading throws it stays unset, so a later call tries again.
  static const LiveModule& module = *reinterpret_cast<LiveModuleEntry>(
      LoadModuleEntry(ZUNDA_LIVE_MODULE_NAME, ZUNDA_LIVE_MODULE_FROM_BINDIR, kLiveModuleEntry,
                      "the live front-ends"))();
  return module;
}

}  // namespace host
