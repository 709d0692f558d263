// A collection render's plan, made before anything renders: each song's file in the output
// folder, named after the song (its file name without the suffix) with the format's suffix.
#pragma once

#include <filesystem>
#include <vector>

#include "host/core/host_options.h"

namespace host {

struct PlannedSong {
  std::filesystem::path song;
  std::filesystem::path output;
};

// The songs of render.songs, in order, each with its file in render.output_dir. Throws
// RenderFault (render_song.h), naming both, when two songs would be written to one file.
std::vector<PlannedSong> PlanCollection(const RenderOptions& render);

}  // namespace host
