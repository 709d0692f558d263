// Play-list files named where songs are: .m3u and .m3u8 (a path a line; "#EXTINF:SECONDS,TITLE"
// gives the next entry's title, other lines starting with '#' are comments) and .pls (an INI
// file: FileN=PATH and TitleN=TITLE, played in the order of N; ';' and '#' start comments).
//
// An entry is a path, absolute or relative to the list's folder; a list written on DOS or
// Windows (backslashes, no slash) has its backslashes read as separators. A file:// URL of this
// computer is read as the path it names. Other URLs, Windows drive paths ("D:\SONGS\A.669") and
// entries holding a zero byte name no file here: each is refused with one line that says where
// the list names it and why. Whether an entry exists, or is a song, is left to the caller.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class PlayListFormat { kM3u, kPls };

// The format a file's suffix names (.m3u, .m3u8, .pls, in any case); empty for any other name.
std::optional<PlayListFormat> PlayListFormatOf(const std::filesystem::path& path);

struct PlayListEntry {
  std::filesystem::path path;  // the list's folder joined with the entry, unless it is absolute
  std::string title;           // from #EXTINF or TitleN; empty when the list gives none
  std::string source;          // "LIST:LINE", where the list names it, to begin a message with
  size_t line = 0;
};

struct PlayListRefusal {
  size_t line = 0;  // 0: the list as a whole
  // One line, without a line break: "LIST:LINE: ENTRY is a URL, not a file on this computer".
  // Names from the list are shown as ShownName shows them.
  std::string message;
  bool operator==(const PlayListRefusal&) const = default;
};

struct PlayListContents {
  std::vector<PlayListEntry> entries;     // in play order
  std::vector<PlayListRefusal> refusals;  // in the order of their lines
};

// What a list may hold: far beyond any real list, small enough that a file that is no list (a
// large file misnamed, a device) is refused rather than read without end.
struct PlayListLimits {
  size_t bytes = size_t{16} << 20;
  size_t entries = 100'000;  // the rest are left out, with one refusal
};

// Parses the text of a list in `format`. `list` is the list's path: its folder is where
// relative entries lie, and it names the list in sources and refusals.
PlayListContents ParsePlayList(std::string_view text, PlayListFormat format,
                               const std::filesystem::path& list,
                               const PlayListLimits& limits = {});

// Reads the list at `path` (its format by its suffix, .m3u when the suffix names none) and
// parses it. A list that cannot be read or is larger than the limit gives one refusal and no
// entries.
PlayListContents ReadPlayListFile(const std::filesystem::path& path,
                                  const PlayListLimits& limits = {});

}  // namespace host
