/*
 * Turns a trip between two folders of drive C: into Down and Enter keys by finding where each name
 * stands in the selector's list. Route splits both ends into parts below the drive's root, climbs
 * through ".." to the folder they share, descends to the song's folder and picks the song.
 * ListingOf supplies each folder's list and keeps it in listings_ for the object's lifetime, so a
 * change on disk after the first reading goes unnoticed.
 */
#include "host/menus/selector_route.h"

#include <algorithm>
#include <utility>

#include "host/core/bios_keys.h"
#include "host/core/shown_name.h"
#include "host/menus/song_keys.h"
#include "platform/dos_files.h"
#include "screens/screen_data.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Counts from the first entry, where the cursor must stand: index 2 gives Down, Down, Enter, and
// index 0 gives Enter alone.
void AddSteps(std::vector<platform::KeyCode>& keys, size_t index) {
  keys.insert(keys.end(), index, KeyFor(kKeyDown));
  keys.push_back(KeyFor(kKeyEnter));
}

// The host names from `root` down to `path`, "." and empty parts left out.
std::vector<std::string> PartsBelow(const fs::path& path, const fs::path& root) {
  std::vector<std::string> parts;
  // The root itself relative to the root is ".", so it yields no parts; a path outside it starts
  // with "..", which Route tests for.
  for (const fs::path& part : path.lexically_relative(root)) {
    if (part != "." && !part.empty()) parts.push_back(part.string());
  }
  return parts;
}

std::string NotListedBeyond() {
  return "the file selector lists the first " + std::to_string(kFileListEntries) +
         " entries of a folder";
}

}  // namespace

SelectorRoutes::SelectorRoutes(fs::path drive_c) : drive_c_(std::move(drive_c)) {}

const SelectorRoutes::Listing& SelectorRoutes::ListingOf(const fs::path& folder) {
  // The entry is stored before the folder is read, so an unreachable folder is remembered too,
  // with `reached` false. References handed out stay valid while later folders are added, because
  // an unordered_map does not move its elements.
  const auto [place, added] = listings_.try_emplace(folder.string());
  Listing& listing = place->second;
  if (!added) return listing;
  platform::DosFileSystem files(drive_c_, folder);
  if (files.CurrentHostDirectory() != folder) return listing;
  listing.reached = true;
  for (auto& [host, dos] : files.ListedNames()) {
    listing.dos_names.emplace(std::move(host), std::move(dos));
  }
  const std::vector<SelectorEntry> entries = SelectorEntries(files);
  for (size_t index = 0; index < entries.size(); ++index) {
    auto& names = entries[index].directory ? listing.directories : listing.files;
    // The index counts folders and files together, as the cursor does: in "..", "SONGS", "A.669"
    // the file gets 2.
    names.emplace(entries[index].dos_name, index);
  }
  return listing;
}

std::optional<std::vector<platform::KeyCode>> SelectorRoutes::Route(const fs::path& from,
                                                                    const fs::path& song,
                                                                    std::string* problem) {
  const auto fail = [problem](std::string why) {
    if (problem != nullptr) *problem = std::move(why);
    return std::nullopt;
  };
  const std::vector<std::string> here_parts = PartsBelow(from, drive_c_);
  const std::vector<std::string> there = PartsBelow(song.parent_path(), drive_c_);
  if (!there.empty() && there.front() == "..") return fail("it is outside drive C:");
  // From A/B to A/C/X.669 the shared part is A, so `common` is 1: one step up, then one down into
  // C.
  const size_t common = static_cast<size_t>(
      std::mismatch(here_parts.begin(), here_parts.end(), there.begin(), there.end()).first -
      here_parts.begin());
  std::vector<platform::KeyCode> keys;
  fs::path here = drive_c_;
  for (const std::string& part : here_parts) here /= part;
  // `here` moves along with the keys, since each step is looked up in the list of the folder it
  // leaves.
  for (size_t up = here_parts.size(); up > common; --up) {
    const Listing& listing = ListingOf(here);
    const auto parent = listing.directories.find("..");
    if (parent == listing.directories.end()) return fail("DOS cannot leave " + ShownName(here));
    AddSteps(keys, parent->second);
    here = here.parent_path();
  }
  for (size_t down = common; down < there.size(); ++down) {
    const std::string& name = there[down];
    if (name.starts_with('.')) {
      return fail("a folder on the way begins with a point, which DOS does not show");
    }
    const Listing& listing = ListingOf(here);
    const auto dos_name = listing.dos_names.find(name);
    if (dos_name == listing.dos_names.end()) {
      return fail("DOS does not list the folder " + ShownName(name));
    }
    const auto index = listing.directories.find(dos_name->second);
    // DOS knows the name but the selector's list has no such directory, so the list was full
    // before reaching it.
    if (index == listing.directories.end()) return fail(NotListedBeyond());
    here /= name;
    if (!ListingOf(here).reached) {
      return fail("the folder's DOS path would be longer than 63 characters");
    }
    AddSteps(keys, index->second);
  }
  const std::string name = song.filename().string();
  if (name.starts_with('.')) return fail("its name begins with a point, which DOS does not show");
  const Listing& listing = ListingOf(here);
  const auto dos_name = listing.dos_names.find(name);
  if (dos_name == listing.dos_names.end()) return fail("DOS does not list it");
  const auto index = listing.files.find(dos_name->second);
  if (index == listing.files.end()) {
    return fail(dos_name->second.ends_with(".669") ? NotListedBeyond()
                                                   : "the file selector lists *.669 files only");
  }
  AddSteps(keys, index->second);
  return keys;
}

}  // namespace host
