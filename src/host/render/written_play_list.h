// The play list a render can write of what it wrote (--playlist-out NAME.m3u): an extended M3U
// in UTF-8, "#EXTINF:SECONDS,TITLE" before each file, the files in the order of the songs, each
// named relative to the list's folder where it lies under it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine_time.h"

namespace host {

struct WrittenSong {
  std::filesystem::path file;
  std::string title;
  platform::Nanoseconds length = 0;
};

// The list's text.
std::string WrittenPlayList(const std::filesystem::path& list,
                            const std::vector<WrittenSong>& songs);

// Writes it whole or not at all (output_file.h). Throws std::runtime_error naming the list.
void WritePlayList(const std::filesystem::path& list, const std::vector<WrittenSong>& songs);

}  // namespace host
