/*
 * Turns the text of a play list into entries with paths, titles and source lines, plus one message
 * for each thing refused. ReadPlayListFile reads a bounded amount of the file and picks the
 * format; ParsePlayList then hands a ContentsBuilder to the parser for it. Both parsers split the
 * text with ForEachLine and pass entries to the builder's Add, which resolves paths and enforces
 * the entry limit. The .m3u parser adds entries as it reads, while the .pls parser collects them
 * first and adds them in order of their numbers.
 */
#include "host/menus/play_list_file.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <system_error>
#include <utility>

#include "host/core/shown_name.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char Lower(char c) {
  // Changes ASCII letters alone, whatever the locale, so the bytes of UTF-8 names pass through as
  // they are.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Only text is lowered, so prefix must be given in lower case.
  return text.size() >= prefix.size() && LowerCase(text.substr(0, prefix.size())) == prefix;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// "scheme://...": a letter, then letters, digits, '+', '-' or '.', then "://".
bool IsUrl(std::string_view text) {
  const size_t colon = text.find("://");
  if (colon == std::string_view::npos || colon == 0 || !IsLetter(text[0])) return false;
  return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
    return IsLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == '.';
  });
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  const char lower = Lower(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The path of a file:// URL of this computer (no host, or localhost), its %XX escapes decoded;
// empty for a URL of another computer.
std::optional<std::string> FileUrlPath(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (!StartsWithNoCase(url, kScheme)) return std::nullopt;
  url.remove_prefix(kScheme.size());
  const size_t slash = url.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string host = LowerCase(url.substr(0, slash));
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::string path;
  for (size_t i = slash; i < url.size(); ++i) {
    // Both digits must lie inside the URL. "%41" gives 4 * 16 + 1 = 65, the letter A; a '%'
    // without two hex digits after it, as in "100%", is kept as it stands.
    const int high = i + 2 < url.size() ? HexValue(url[i + 1]) : -1;
    const int low = i + 2 < url.size() ? HexValue(url[i + 2]) : -1;
    if (url[i] == '%' && high >= 0 && low >= 0) {
      path.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      path.push_back(url[i]);
    }
  }
  return path;
}

// "D:\..." or "D:/...": a path on a drive of DOS or Windows.
bool IsDrivePath(std::string_view text) {
  return text.size() >= 3 && IsLetter(text[0]) && text[1] == ':' &&
         (text[2] == '\\' || text[2] == '/');
}

// The title after the duration of "#EXTINF:SECONDS attributes,TITLE": behind the first comma
// that is not inside the attributes' quotes.
std::string ExtinfTitle(std::string_view rest) {
  // For `123 name="a,b",Song` the comma in quotes is passed over and the title is "Song". The
  // search stops at the first free comma, so a title may hold commas itself; with no such comma it
  // is empty.
  bool quoted = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '"') quoted = !quoted;
    if (rest[i] == ',' && !quoted) return std::string(Trim(rest.substr(i + 1)));
  }
  return {};
}

// Builds the contents entry by entry.
class ContentsBuilder {
 public:
  ContentsBuilder(const fs::path& list, const PlayListLimits& limits)
      : list_(ShownName(list)), folder_(list.parent_path()), limits_(limits) {}

  // False once the list holds as many entries as it may: the rest are left out.
  bool Add(std::string_view value, std::string title, size_t line) {
    const std::string source = list_ + ":" + std::to_string(line);
    // Tested before the entry is examined, so whatever comes next once the list is full ends the
    // parse with this one refusal. Refused entries do not count towards the limit.
    if (contents_.entries.size() == limits_.entries) {
      Refuse(line,
             "more than " + std::to_string(limits_.entries) + " entries; the rest are left out");
      return false;
    }
    // Returns true so that a refused entry does not stop the rest of the list.
    const auto refuse = [&](std::string_view why) {
      Refuse(line, ShownName(value) + std::string(why));
      return true;
    };
    std::string path(value);
    if (IsUrl(value)) {
      const std::optional<std::string> file = FileUrlPath(value);
      if (!file) return refuse(" is a URL, not a file on this computer");
      path = *file;
    } else if (IsDrivePath(value)) {
      return refuse(" is on a drive of DOS or Windows, not a file on this computer");
    } else if (path.find('/') == std::string::npos) {
      // A backslash may be part of a file name where '/' separates folders, so a path with a slash
      // is left alone. "SONGS\A.669" becomes "SONGS/A.669".
      std::replace(path.begin(), path.end(), '\\', '/');
    }
    // Tested after the URL is decoded, because "%00" can bring in a zero byte that the list's text
    // does not show.
    if (path.find('\0') != std::string::npos) return refuse(" holds a zero byte");
    const fs::path named(path);
    contents_.entries.push_back(PlayListEntry{named.is_absolute() ? named : folder_ / named,
                                              std::move(title), source, line});
    return true;
  }

  void Refuse(size_t line, std::string_view why) {
    contents_.refusals.push_back(
        PlayListRefusal{line, list_ + ":" + std::to_string(line) + ": " + std::string(why)});
  }

  // The refusals in the order of their lines (a .pls list's are made in the order of its
  // numbers).
  PlayListContents Take() {
    std::stable_sort(
        contents_.refusals.begin(), contents_.refusals.end(),
        [](const PlayListRefusal& a, const PlayListRefusal& b) { return a.line < b.line; });
    // Moves the contents out, so this is the builder's last call.
    return std::move(contents_);
  }

 private:
  std::string list_;
  fs::path folder_;
  PlayListLimits limits_;
  PlayListContents contents_;
};

// Calls take(line, number) for each line, its line break and surrounding blanks taken off.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
  // Left in place, the mark would become part of the first line and hide a leading '#' or '['.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // Empty lines are counted too, so the numbers match what an editor shows. A last line without a
  // line break is still delivered, and a final line break adds no empty line.
  for (size_t number = 1; !text.empty(); ++number) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!take(line, number)) return;
  }
}

PlayListContents ParseM3u(std::string_view text, ContentsBuilder builder) {
  std::string title;
  ForEachLine(text, [&](std::string_view line, size_t number) {
    if (line.empty()) return true;
    if (line.front() == '#') {
      constexpr std::string_view kExtinf = "#extinf:";
      if (StartsWithNoCase(line, kExtinf)) title = ExtinfTitle(line.substr(kExtinf.size()));
      return true;
    }
    // The title waits across blank lines and comments for the next entry. The exchange empties it,
    // so an entry without its own #EXTINF does not inherit an earlier title, even when the titled
    // entry was refused.
    return builder.Add(line, std::exchange(title, {}), number);
  });
  return builder.Take();
}

// The number of a key such as "File12", for its prefix ("file"); empty for other keys. Kept as
// digits without leading zeros, so that any number compares by its length, then its digits.
std::optional<std::string> EntryNumber(std::string_view key, std::string_view prefix) {
  // The key must be in lower case already. "file007" gives "7" and "file0" gives "0", while "file"
  // and "filename" give nothing.
  if (!key.starts_with(prefix) || key.size() == prefix.size()) return std::nullopt;
  std::string_view digits = key.substr(prefix.size());
  if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return std::nullopt;
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return std::string(digits);
}

PlayListContents ParsePls(std::string_view text, ContentsBuilder builder) {
  struct Numbered {
    std::string file;
    std::string title;
    size_t line = 0;  // of FileN; 0 while there is none
  };
  const auto by_number = [](const std::string& a, const std::string& b) {
    // Without leading zeros a shorter number is the smaller one: "9" comes before "10", which
    // plain text order would turn round.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  };
  std::map<std::string, Numbered, decltype(by_number)> numbered(by_number);
  ForEachLine(text, [&](std::string_view line, size_t number) {
    if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') {
      return true;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return true;
    const std::string key = LowerCase(Trim(line.substr(0, equals)));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (const auto n = EntryNumber(key, "file")) {
      // The map makes the record on first use, so TitleN may come before or after FileN. When a
      // number is repeated, the later line replaces the earlier.
      numbered[*n].file = value;
      numbered[*n].line = number;
    } else if (const auto title = EntryNumber(key, "title")) {
      numbered[*title].title = value;
    }
    return true;
  });
  for (auto& [n, entry] : numbered) {
    if (entry.line == 0) continue;  // a title of no file
    if (entry.file.empty()) {
      builder.Refuse(entry.line, "File" + n + " names no file");
      continue;
    }
    if (!builder.Add(entry.file, std::move(entry.title), entry.line)) break;
  }
  return builder.Take();
}

}  // namespace

std::optional<PlayListFormat> PlayListFormatOf(const fs::path& path) {
  // A file called just ".m3u" has no extension for std::filesystem, so it names no format.
  const std::string suffix = LowerCase(path.extension().string());
  if (suffix == ".m3u" || suffix == ".m3u8") return PlayListFormat::kM3u;
  if (suffix == ".pls") return PlayListFormat::kPls;
  return std::nullopt;
}

PlayListContents ParsePlayList(std::string_view text, PlayListFormat format, const fs::path& list,
                               const PlayListLimits& limits) {
  ContentsBuilder builder(list, limits);
  return format == PlayListFormat::kPls ? ParsePls(text, std::move(builder))
                                        : ParseM3u(text, std::move(builder));
}

PlayListContents ReadPlayListFile(const fs::path& path, const PlayListLimits& limits) {
  const auto refused = [&](std::string_view why) {
    PlayListContents contents;
    contents.refusals.push_back(PlayListRefusal{0, ShownName(path) + std::string(why)});
    return contents;
  };
  std::error_code error;
  // Folders and devices are turned away before opening. The error code overloads report a failed
  // lookup as false instead of throwing.
  if (!fs::is_regular_file(path, error)) {
    return refused(fs::exists(path, error) ? " is not a file" : ": no such file");
  }
  std::ifstream file(path, std::ios::binary);
  std::string text;
  char piece[16384];
  // Reads at most one piece past the limit, enough to show that the file is too large without
  // taking it all in. The last, short read ends the loop and still adds its gcount() bytes; a file
  // of exactly limits.bytes is accepted.
  while (file && text.size() <= limits.bytes) {
    file.read(piece, sizeof piece);
    text.append(piece, static_cast<size_t>(file.gcount()));
  }
  if (file.bad() || !file.is_open()) return refused(" cannot be read");
  if (text.size() > limits.bytes) {
    return refused(" is larger than " + std::to_string(limits.bytes) +
                   " bytes, more than a play list holds");
  }
  return ParsePlayList(text, PlayListFormatOf(path).value_or(PlayListFormat::kM3u), path, limits);
}

}  // namespace host
