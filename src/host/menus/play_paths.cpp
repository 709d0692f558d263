#include "host/menus/play_paths.h"

#include <algorithm>
#include <system_error>

#include "host/core/shown_name.h"
#include "host/menus/selector_route.h"
#include "host/menus/song_file_check.h"
#include "host/menus/song_keys.h"
#include "screens/screen_data.h"

namespace host {

namespace fs = std::filesystem;

namespace {

bool LiesInside(const fs::path& inner, const fs::path& outer) {
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

}  // namespace

StartPlan PlanStart(const PlayOptions& play, const fs::path& drive_c_path) {
  std::error_code error;
  const fs::path drive_c = fs::canonical(drive_c_path, error);
  if (error) throw PathError("drive C: " + ShownName(drive_c_path) + " cannot be read");
  StartPlan plan;
  for (const fs::path& path : play.paths) {
    if (!fs::exists(path, error)) throw PathError(ShownName(path) + ": no such file or folder");
    const fs::path canonical = fs::canonical(path, error);
    if (error) throw PathError(ShownName(path) + " cannot be read: " + error.message());
    if (!LiesInside(canonical, drive_c)) {
      throw PathError(ShownName(path) + " is outside drive C: (" + ShownName(drive_c) +
                      "); give --drive-c a folder that holds it");
    }
    if (fs::is_directory(canonical, error)) {
      if (play.paths.size() > 1) {
        throw PathError(ShownName(path) +
                        " is a folder: name one folder to start in, or the songs to play");
      }
      plan.start_directory = canonical;
      return plan;
    }
    if (const auto problem = SongFileProblem(path)) throw PathError(*problem);
    plan.songs.push_back(canonical);
  }
  plan.start_directory = plan.songs.front().parent_path();
  // Each song must be reachable from the one before, as the player moves through the list.
  platform::DosFileSystem files(drive_c, plan.start_directory);
  for (size_t i = 0; i < plan.songs.size(); ++i) {
    if (!SelectorRoute(files, drive_c, plan.songs[i])) {
      throw PathError(ShownName(play.paths[i]) +
                      " cannot be loaded through the player's file selector: it lists *.669 "
                      "files and the first " +
                      std::to_string(kFileListEntries) +
                      " entries of a folder, in folders whose DOS path has at most 63 "
                      "characters");
    }
  }
  return plan;
}

}  // namespace host
