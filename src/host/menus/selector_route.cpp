#include "host/menus/selector_route.h"

#include <algorithm>
#include <string>

#include "host/core/bios_keys.h"
#include "host/menus/song_keys.h"

namespace host {

namespace fs = std::filesystem;

namespace {

void AddSteps(std::vector<platform::KeyCode>& keys, size_t index) {
  keys.insert(keys.end(), index, KeyFor(kKeyDown));
  keys.push_back(KeyFor(kKeyEnter));
}

}  // namespace

std::optional<std::vector<platform::KeyCode>> SelectorRoute(platform::DosFileSystem& files,
                                                            const fs::path& drive_c,
                                                            const fs::path& song) {
  const fs::path here = files.CurrentHostDirectory().lexically_relative(drive_c);
  const fs::path there = song.parent_path().lexically_relative(drive_c);
  const auto clean = [](const fs::path& path) {
    std::vector<std::string> parts;
    for (const fs::path& part : path) {
      if (part != "." && !part.empty()) parts.push_back(part.string());
    }
    return parts;
  };
  const std::vector<std::string> from = clean(here);
  const std::vector<std::string> to = clean(there);
  if (!to.empty() && to.front() == "..") return std::nullopt;  // outside drive C:
  const size_t common = static_cast<size_t>(
      std::mismatch(from.begin(), from.end(), to.begin(), to.end()).first - from.begin());
  std::vector<platform::KeyCode> keys;
  const auto enter = [&](const std::string& dos_name) {
    const std::optional<size_t> index = SelectorEntryIndex(files, dos_name, true);
    if (!index || !files.ChangeDirectory(dos_name)) return false;
    AddSteps(keys, *index);
    return true;
  };
  for (size_t up = common; up < from.size(); ++up) {
    if (!enter("..")) return std::nullopt;
  }
  for (size_t down = common; down < to.size(); ++down) {
    const std::string dos_name = files.DosNameOf(to[down]);
    if (dos_name.empty() || !enter(dos_name)) return std::nullopt;
  }
  const std::optional<size_t> index = SelectorIndex(files, song.filename().string());
  if (!index) return std::nullopt;
  AddSteps(keys, *index);
  return keys;
}

}  // namespace host
