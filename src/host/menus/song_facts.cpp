/*
 * Reads a module front to back in one pass, the header and then one record per sample, and builds
 * a render's tags from the result. ReadSongFacts lets SongFileProblem judge the file first and
 * relies on that for the counts it takes from the header. SongTags works on the finished facts and
 * does not open the song.
 */
#include "host/menus/song_facts.h"

#include <fstream>

#include "host/menus/song_file_check.h"
#include "platform/cp437.h"
#include "playback/module_loader.h"
#include "playback/sample_layout.h"

namespace host {

namespace {

constexpr uint32_t kNoLoop = 0x000FFFFF;
constexpr size_t kLineChars = 36;

// Code page 437 as UTF-8, with the blanks and zeros at its end dropped.
std::string Text(const uint8_t* bytes, size_t size) {
  while (size > 0 && (bytes[size - 1] == ' ' || bytes[size - 1] == 0)) --size;
  std::string text;
  for (size_t i = 0; i < size; ++i) text += platform::Cp437ToUtf8(bytes[i]);
  return text;
}

}  // namespace

std::optional<SongFacts> ReadSongFacts(const std::filesystem::path& song) {
  if (SongFileProblem(song)) return std::nullopt;
  std::ifstream file(song, std::ios::binary);
  ModuleHeaderRecord header{};
  file.read(reinterpret_cast<char*>(&header), sizeof header);
  // The file is opened anew after the check, so a short read is still possible and gives no facts.
  if (file.gcount() != sizeof header) return std::nullopt;
  SongFacts facts;
  const auto* magic = reinterpret_cast<const uint8_t*>(&header.Magic);
  facts.kind = Text(magic, 2);
  for (size_t line = 0; line < facts.lines.size(); ++line) {
    facts.lines[line] = Text(header.SongMessage + line * kLineChars, kLineChars);
  }
  // The sample records follow the header directly, so they are read in sequence without seeking;
  // one cut short discards all the facts.
  for (int i = 0; i < header.SampleCount; ++i) {
    SampleRecordBytes record{};
    file.read(reinterpret_cast<char*>(&record), sizeof record);
    if (file.gcount() != sizeof record) return std::nullopt;
    facts.samples.push_back({Text(record.Name, sizeof record.Name), record.Length, record.LoopStart,
                             record.LoopEnd, record.LoopEnd != kNoLoop});
  }
  facts.patterns = header.PatternCount;
  facts.loop_order = header.LoopOrder;
  const int orders = PlayableOrderCount(header);
  facts.orders.assign(header.OrderList, header.OrderList + orders);
  facts.tempos.assign(header.TempoList, header.TempoList + header.PatternCount);
  facts.breaks.assign(header.BreakList, header.BreakList + header.PatternCount);
  std::error_code error;
  facts.file_bytes = std::filesystem::file_size(song, error);
  return facts;
}

SoundTags SongTags(const SongFacts& facts, const std::filesystem::path& song,
                   const std::string& version) {
  SoundTags tags;
  const std::string& first = facts.lines[0];
  // Only leading blanks need removing here, as Text has already dropped those at the end.
  const size_t begin = first.find_first_not_of(' ');
  tags.title = begin == std::string::npos ? song.filename().string() : first.substr(begin);
  // Trailing empty lines go but inner ones stay: "A", "", "C" keeps all three lines, while "A",
  // "", "" becomes just "A".
  size_t last = facts.lines.size();
  while (last > 0 && facts.lines[last - 1].empty()) --last;
  for (size_t line = 0; line < last; ++line) {
    tags.comment += (line == 0 ? "" : "\n") + facts.lines[line];
  }
  tags.software = "ZUNDA Norkel " + version;
  return tags;
}

}  // namespace host
