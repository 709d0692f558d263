// What a 669 file holds, read from its header and sample records without playing it: its kind,
// its three lines of text (code page 437 as UTF-8), its samples, patterns, order list, tempo
// and break lists, and the tags a render of it carries.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/core/sound_tags.h"

namespace host {

struct SongSample {
  std::string name;  // UTF-8, the blanks and zeros after it dropped
  uint32_t length = 0;
  uint32_t loop_start = 0;
  uint32_t loop_end = 0;
  bool looped = false;  // loop end not 000FFFFFh
};

struct SongFacts {
  std::string kind;                  // the two signature bytes: "if", "JN", or as they are
  std::array<std::string, 3> lines;  // UTF-8, the blanks and zeros after each dropped
  std::vector<SongSample> samples;
  int patterns = 0;
  int loop_order = 0;
  std::vector<int> orders;  // the entries the player plays
  std::vector<int> tempos;  // of each pattern
  std::vector<int> breaks;  // the last row played of each pattern
  uint64_t file_bytes = 0;
};

// The facts of a file the player can load; empty for any other (SongFileProblem says why).
std::optional<SongFacts> ReadSongFacts(const std::filesystem::path& song);

// A render's tags: the title is the first line without its surrounding blanks (the file's name
// when that is empty), the comment the lines up to the last that is not empty, one a line, the
// software "ZUNDA Norkel " and `version`.
SoundTags SongTags(const SongFacts& facts, const std::filesystem::path& song,
                   const std::string& version);

}  // namespace host
