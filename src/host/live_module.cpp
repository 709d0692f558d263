/*
 * Finds the shared library with the live front-ends at run time, loads it and returns its table of
 * functions. Load tries the paths from Candidates in order and takes the first that opens and has
 * the entry point; the reasons for the others are gathered in one string, which becomes the
 * exception's text if none works.
 */
#include "host/live_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace host {

namespace {

namespace fs = std::filesystem;

// Where the module may be, from the executable's folder: beside it, then where `cmake
// --install` puts it relative to the installed executable.
std::vector<fs::path> Candidates() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  // If the link cannot be read, the search starts from the current folder.
  const fs::path folder = error ? fs::path(".") : executable.parent_path();
  return {folder / ZUNDA_LIVE_MODULE_NAME,
          (folder / ZUNDA_LIVE_MODULE_FROM_BINDIR).lexically_normal()};
}

const LiveModule& Load() {
  std::string tried;
  for (const fs::path& path : Candidates()) {
    std::error_code error;
    if (!fs::exists(path, error)) {
      tried += "\n  " + path.string() + ": not there";
      continue;
    }
    // RTLD_NOW resolves the module's functions here, so a missing one is reported as a load
    // failure and not at some later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      tried += "\n  " + std::string(dlerror());
      continue;
    }
    if (const auto entry = reinterpret_cast<LiveModuleEntry>(dlsym(handle, kLiveModuleEntry))) {
      // The handle stays open on purpose: the returned table and its functions live inside the
      // module.
      return *entry();
    }
    tried += "\n  " + path.string() + ": no " + kLiveModuleEntry;
    dlclose(handle);
  }
  throw std::runtime_error("the live front-ends cannot be loaded (" ZUNDA_LIVE_MODULE_NAME
                           " is built and installed with zunda):" +
                           tried);
}

}  // namespace

const LiveModule& LoadLiveModule() {
  // Loaded once, on the first call. If Load throws, the static stays uninitialised and the next
  // call tries again.
  static const LiveModule& module = Load();
  return module;
}

}  // namespace host
