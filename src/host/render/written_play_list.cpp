#include "host/render/written_play_list.h"

#include "host/core/output_file.h"

namespace host {

namespace fs = std::filesystem;

std::string WrittenPlayList(const fs::path& list, const std::vector<WrittenSong>& songs) {
  std::error_code error;
  const fs::path folder = fs::absolute(list, error).parent_path();
  std::string text = "#EXTM3U\n";
  for (const WrittenSong& song : songs) {
    const fs::path file = fs::absolute(song.file, error).lexically_normal();
    const fs::path relative = file.lexically_relative(folder);
    const bool under = !relative.empty() && *relative.begin() != "..";
    text += "#EXTINF:" + std::to_string(song.length / platform::kNanosecondsPerSecond) + "," +
            song.title + "\n" + (under ? relative : file).string() + "\n";
  }
  return text;
}

void WritePlayList(const fs::path& list, const std::vector<WrittenSong>& songs) {
  OutputFile file(list);
  file.Write(WrittenPlayList(list, songs));
  file.Commit();
}

}  // namespace host
