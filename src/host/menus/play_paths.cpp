#include "host/menus/play_paths.h"

#include <algorithm>
#include <system_error>

#include "host/core/shown_name.h"
#include "host/menus/play_list_file.h"
#include "host/menus/selector_route.h"
#include "host/menus/song_file_check.h"

namespace host {

namespace fs = std::filesystem;

namespace {

bool LiesInside(const fs::path& inner, const fs::path& outer) {
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// A song as the user named it: a path on the command line, or an entry of a play list.
struct NamedSong {
  fs::path path;
  std::string source;  // "LIST:LINE: " for an entry of a list, else empty

  std::string Name() const { return source + ShownName(path); }
};

// A song that passed its checks: its canonical path and its name for messages.
struct CheckedSong {
  fs::path path;
  std::string name;
};

// Why the player cannot play `song` from drive C:, or nothing; *canonical is then its path.
std::optional<std::string> SongProblem(const NamedSong& song, const fs::path& drive_c,
                                       fs::path* canonical) {
  std::error_code error;
  const fs::file_status status = fs::status(song.path, error);
  if (!fs::exists(status)) {
    return song.Name() + (song.source.empty() ? ": no such file or folder" : ": no such file");
  }
  if (fs::is_directory(status)) {
    return song.Name() + " is a folder: name one folder to start in, or the songs to play";
  }
  if (!song.source.empty() && PlayListFormatOf(song.path)) {
    return song.Name() + " is a play list: lists in a list are not read";
  }
  if (const auto problem = SongFileProblem(song.path)) return song.source + *problem;
  *canonical = fs::canonical(song.path, error);
  if (error) return song.Name() + " cannot be read: " + error.message();
  if (!LiesInside(*canonical, drive_c)) {
    return song.Name() + " is outside drive C: (" + ShownName(drive_c) +
           "); give --drive-c a folder that holds it";
  }
  return std::nullopt;
}

// The songs of the command line's paths, each play list's entries in its place, that pass
// their checks; a line in `refusals` for each other one, in the order they are named.
std::vector<CheckedSong> CheckSongs(const std::vector<fs::path>& paths, const fs::path& drive_c,
                                    std::vector<std::string>& refusals) {
  std::vector<CheckedSong> songs;
  const auto check = [&](const NamedSong& named) {
    fs::path canonical;
    if (const auto problem = SongProblem(named, drive_c, &canonical)) {
      refusals.push_back(*problem);
    } else {
      songs.push_back(CheckedSong{std::move(canonical), named.Name()});
    }
  };
  for (const fs::path& path : paths) {
    if (!PlayListFormatOf(path)) {
      check(NamedSong{path, {}});
      continue;
    }
    const PlayListContents list = ReadPlayListFile(path);
    if (list.entries.empty() && list.refusals.empty()) {
      refusals.push_back(ShownName(path) + " names no songs");
    }
    auto refusal = list.refusals.begin();
    for (const PlayListEntry& entry : list.entries) {
      for (; refusal != list.refusals.end() && refusal->line < entry.line; ++refusal) {
        refusals.push_back(refusal->message);
      }
      check(NamedSong{entry.path, entry.source + ": "});
    }
    for (; refusal != list.refusals.end(); ++refusal) refusals.push_back(refusal->message);
  }
  return songs;
}

// The deepest folder that holds every song.
fs::path CommonFolder(const std::vector<CheckedSong>& songs) {
  fs::path common = songs.front().path.parent_path();
  for (const CheckedSong& song : songs) {
    const fs::path folder = song.path.parent_path();
    const auto end =
        std::mismatch(common.begin(), common.end(), folder.begin(), folder.end()).first;
    fs::path shared;
    for (auto part = common.begin(); part != end; ++part) shared /= *part;
    common = shared;
  }
  return common;
}

// The songs the file selector reaches from the root of drive_c, and a line for each other one.
struct Reach {
  std::vector<fs::path> songs;
  std::vector<std::string> refusals;
  std::string first_problem;
};

Reach ReachFrom(const fs::path& drive_c, const std::vector<CheckedSong>& songs) {
  Reach reach;
  SelectorRoutes routes(drive_c);
  for (const CheckedSong& song : songs) {
    std::string problem;
    if (routes.Route(drive_c, song.path, &problem)) {
      reach.songs.push_back(song.path);
      continue;
    }
    if (reach.first_problem.empty()) reach.first_problem = problem;
    reach.refusals.push_back(song.name + " cannot be loaded through the player's file selector " +
                             "from drive C: (" + ShownName(drive_c) + "): " + problem);
  }
  return reach;
}

}  // namespace

StartPlan PlanStart(const PlayOptions& play, const fs::path& drive_c_path) {
  std::error_code error;
  StartPlan plan;
  plan.drive_c = fs::canonical(drive_c_path, error);
  if (error) throw PathError("drive C: " + ShownName(drive_c_path) + " cannot be read");
  if (play.paths.size() == 1 && fs::is_directory(play.paths.front(), error)) {
    const fs::path folder = fs::canonical(play.paths.front(), error);
    if (error) {
      plan.refusals.push_back(ShownName(play.paths.front()) +
                              " cannot be read: " + error.message());
    } else if (!LiesInside(folder, plan.drive_c)) {
      plan.refusals.push_back(ShownName(play.paths.front()) + " is outside drive C: (" +
                              ShownName(plan.drive_c) + "); give --drive-c a folder that holds it");
    } else {
      plan.start_directory = folder;
    }
    return plan;
  }

  const std::vector<CheckedSong> songs = CheckSongs(play.paths, plan.drive_c, plan.refusals);
  if (songs.empty()) return plan;

  Reach reach = ReachFrom(plan.drive_c, songs);
  if (!reach.refusals.empty()) {
    const fs::path common = CommonFolder(songs);
    Reach nearer = ReachFrom(common, songs);
    if (nearer.songs.size() > reach.songs.size()) {
      plan.drive_notice =
          "drive C: is " + ShownName(common) + ", the deepest folder that holds the songs: from " +
          ShownName(plan.drive_c) + " DOS does not reach them all (" + reach.first_problem + ")";
      plan.drive_c = common;
      reach = std::move(nearer);
    }
  }
  plan.refusals.insert(plan.refusals.end(), reach.refusals.begin(), reach.refusals.end());
  plan.songs = std::move(reach.songs);
  if (!plan.songs.empty()) plan.start_directory = plan.songs.front().parent_path();
  return plan;
}

}  // namespace host
