/*
 * Finds one of the program's shared modules in two places, loads it and returns the address of its
 * entry point. Failures to find or open it are gathered for the final message, while a damaged
 * file ends the search at once.
 */
#include "host/process/shared_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "host/core/shown_name.h"
#include "host/process/module_file_check.h"

namespace host {

void* LoadModuleEntry(const char* file_name, const char* from_bindir, const char* entry,
                      const std::string& what) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The link gives the executable's own path whatever the working directory is; when it cannot be
  // read, the working directory serves instead.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  const fs::path folder = error ? fs::path(".") : executable.parent_path();
  std::string tried;
  for (const fs::path& path :
       std::vector<fs::path>{folder / file_name, (folder / from_bindir).lexically_normal()}) {
    if (!fs::exists(path, error)) {
      tried += "\n  " + ShownName(path) + ": not there";
      continue;
    }
    if (const auto damage = ModuleFileDamage(path)) {
      throw std::runtime_error(what + " cannot be loaded: " + ShownName(path) + " is damaged (" +
                               *damage + "); build or install zunda again");
    }
    // Resolving every function now makes a missing one fail here, not in the middle of a run.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      tried += "\n  " + ShownName(dlerror());
      continue;
    }
    // The handle stays open on success, because the returned address lies inside the module.
    if (void* symbol = dlsym(handle, entry)) return symbol;
    tried += "\n  " + ShownName(path) + ": no " + entry;
    dlclose(handle);
  }
  throw std::runtime_error(what + " cannot be loaded (" + file_name +
                           " is built and installed with zunda):" + tried);
}

}  // namespace host
