#include "host/render/written_play_list.h"

#include <system_error>

#include "host/core/file_url.h"
#include "host/core/output_file.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// How a file stands on its line: as its path where a reader of the list reads that path back
// (the "./" in front of one that would read as a comment, a URL, a drive or DOS backslashes),
// else, for a line break or a blank at either end, as a file URL.
std::string ListedFile(const fs::path& file, const fs::path& relative) {
  const std::string text = relative.empty() ? file.string() : relative.string();
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (text.empty() || text.find_first_of("\r\n") != std::string::npos || blank(text.front()) ||
      blank(text.back())) {
    return FileUrl(file);
  }
  const bool plain = text.front() != '#' && text.find("://") == std::string::npos &&
                     (text.size() < 2 || text[1] != ':') &&
                     (text.find('\\') == std::string::npos || text.find('/') != std::string::npos);
  return (plain || text.front() == '/') ? text : "./" + text;
}

}  // namespace

std::string WrittenPlayList(const fs::path& list, const std::vector<WrittenSong>& songs) {
  std::error_code error;
  const fs::path folder = fs::absolute(list, error).parent_path();
  std::string text = "#EXTM3U\n";
  for (const WrittenSong& song : songs) {
    const fs::path file = fs::absolute(song.file, error).lexically_normal();
    const fs::path relative = file.lexically_relative(folder);
    const bool under = !relative.empty() && *relative.begin() != "..";
    text += "#EXTINF:" + std::to_string(song.length / platform::kNanosecondsPerSecond) + "," +
            song.title + "\n" + ListedFile(file, under ? relative : fs::path()) + "\n";
  }
  return text;
}

void WritePlayList(const fs::path& list, const std::vector<WrittenSong>& songs) {
  OutputFile file(list);
  file.Write(WrittenPlayList(list, songs));
  file.Commit();
}

}  // namespace host
