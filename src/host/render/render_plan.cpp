#include "host/render/render_plan.h"

#include <map>

#include "host/core/shown_name.h"
#include "host/render/render_song.h"

namespace host {

namespace fs = std::filesystem;

std::vector<PlannedSong> PlanCollection(const RenderOptions& render) {
  std::vector<PlannedSong> plan;
  std::map<fs::path, fs::path> claimed;  // output -> the song that writes it
  for (const fs::path& song : render.songs) {
    fs::path output = fs::path(render.output_dir) / song.stem();
    output += "." + render.format;
    if (const auto taken = claimed.find(output); taken != claimed.end()) {
      throw RenderFault(ShownName(taken->second) + " and " + ShownName(song) +
                        " would both be written to " + ShownName(output));
    }
    claimed.emplace(output, song);
    plan.push_back(PlannedSong{song, output});
  }
  return plan;
}

}  // namespace host
