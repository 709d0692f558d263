// A collection render's plan on any song paths and output folder. Input: a byte that chooses the
// format and whether stems and a play list are written, then the output folder, the play list
// and the songs, separated by zero bytes (at most 64 songs). Each song is written into the
// output folder itself, to a file named after the song with the format's suffix, and no two
// files of the render (mixes, stems, the play list) are one; or the plan is refused in one line
// of words that names the two writers. Planning touches no file and gives the same plan twice.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "host/process/sound_formats.h"
#include "host/render/render_files.h"
#include "host/render/render_plan.h"
#include "host/render/render_song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<std::string> fields;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  while (!rest.empty() && fields.size() < 66) {
    const size_t end = rest.find('\0');
    fields.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  if (fields.size() < 3) return 0;
  host::RenderOptions render;
  const size_t formats = host::kSoundFileSuffixes.size();
  render.format = host::kSoundFileSuffixes[data[0] % formats];
  render.stems = data[0] / formats % 3 == 1;
  render.stems_only = data[0] / formats % 3 == 2;
  render.output_dir = fields[0];
  if (data[0] / formats / 3 % 2 == 1) render.playlist_out = fields[1];
  render.songs.assign(fields.begin() + 2, fields.end());
  try {
    const std::vector<host::PlannedSong> plan = host::PlanCollection(render);
    FUZZ_CHECK(plan.size() == render.songs.size());
    std::set<std::filesystem::path> outputs;
    std::set<std::filesystem::path> files;  // every file, from /
    const auto write = [&](const std::filesystem::path& file) {
      FUZZ_CHECK(files.insert(std::filesystem::absolute(file).lexically_normal()).second);
    };
    if (!render.playlist_out.empty()) write(render.playlist_out);
    for (size_t i = 0; i < plan.size(); ++i) {
      const host::PlannedSong& planned = plan[i];
      FUZZ_CHECK(planned.song == render.songs[i]);
      FUZZ_CHECK(planned.output ==
                 std::filesystem::path(render.output_dir) / planned.output.filename());
      FUZZ_CHECK(planned.output.filename().string() ==
                 planned.song.stem().string() + "." + render.format);
      FUZZ_CHECK(outputs.insert(planned.output).second);
      if (!render.stems_only) write(planned.output);
      for (int channel = 1; (render.stems || render.stems_only) && channel <= host::kStemChannels;
           ++channel) {
        write(host::StemPath(planned.output, channel));
      }
    }
    const std::vector<host::PlannedSong> again = host::PlanCollection(render);
    FUZZ_CHECK(again.size() == plan.size());
    for (size_t i = 0; i < plan.size(); ++i) FUZZ_CHECK(again[i].output == plan[i].output);
  } catch (const host::RenderFault& fault) {
    const std::string_view message = fault.what();
    FUZZ_CHECK(InWords(message) && message.find(" would both be written to ") != std::string::npos);
  }
  return 0;
}
