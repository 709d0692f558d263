// A render's plan, made before anything renders: every file it will write, no two the same. A
// collection writes each song's file in the output folder, named after the song (its file name
// without the suffix) with the format's suffix; with stems, NAME.1.EXT to NAME.8.EXT beside it;
// and the play list, when one is asked for.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/core/host_options.h"

namespace host {

struct PlannedSong {
  std::filesystem::path song;
  std::filesystem::path output;
};

// The files claimed so far, each with what writes it. A claim of a file already claimed throws
// RenderFault (render_song.h), naming both writers and the file.
class OutputClaims {
 public:
  // The files of `song`'s render to `output`: its mix and its stems, as `render` asks.
  void ClaimSong(const std::filesystem::path& song, const std::filesystem::path& output,
                 const RenderOptions& render);
  // render.playlist_out, when named.
  void ClaimPlayList(const RenderOptions& render);

 private:
  void Claim(const std::filesystem::path& file, const std::string& writer);

  std::map<std::filesystem::path, std::string> claimed_;  // a file, as a path from / -> its writer
};

// The songs of render.songs, in order, each with its file in render.output_dir. Throws
// RenderFault when two files to be written (mixes, stems, the play list) would be one.
std::vector<PlannedSong> PlanCollection(const RenderOptions& render);

}  // namespace host
