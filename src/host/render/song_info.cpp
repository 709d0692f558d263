/*
 * Describes the named songs, as text or as JSON. RunInfo turns the names into paths, then takes
 * one song at a time: it checks the file, reads its facts, measures its length twice and hands the
 * results to one of two formatters, which only build strings. Nothing of a song is printed until
 * both lengths are known, so one that fails leaves a line in the diagnostics and no half-written
 * record. The loop then goes on, and the exit status remembers the failure.
 */
#include "host/render/song_info.h"

#include <cstdio>
#include <exception>

#include "host/core/exit_status.h"
#include "host/core/shown_name.h"
#include "host/menus/song_file_check.h"
#include "host/render/render_mode.h"
#include "host/render/render_progress.h"
#include "host/render/render_song.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A JSON string: quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Seconds with three decimals, cut as FormatPlayingTime cuts them.
std::string Seconds(platform::Nanoseconds time) {
  // Integer division drops the rest: 61,234,999,999 ns gives 61234 ms and so 61.234. The padding
  // to three digits matters, since 5007 ms must read 5.007 and not 5.7.
  const long long milliseconds = time / 1'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", milliseconds / 1000, milliseconds % 1000);
  return text;
}

// The numbers separated by `separator`.
std::string List(const std::vector<int>& numbers, const char* separator) {
  // The separator goes in front of every number but the first, so an empty list gives an empty
  // string and the JSON around it stays valid as [].
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    out += (i == 0 ? "" : separator) + std::to_string(numbers[i]);
  }
  return out;
}

}  // namespace

std::string SongInfoText(const std::string& file, const SongFacts& facts,
                         const SongLengths& lengths) {
  std::string out = file + "\n";
  out += "  kind: " + Quoted(facts.kind) + "\n";
  for (size_t i = 0; i < facts.lines.size(); ++i) {
    // Later lines are indented by the width of the label, so the quoted texts stand under one
    // another.
    out += (i == 0 ? "  text: " : "        ") + Quoted(facts.lines[i]) + "\n";
  }
  out += "  once through: " + FormatPlayingTime(lengths.anticlick_on) +
         " (REMOVE DERUVEZERO on), " + FormatPlayingTime(lengths.anticlick_off) + " (off)\n";
  out += "  patterns: " + std::to_string(facts.patterns) +
         ", orders: " + std::to_string(facts.orders.size()) +
         ", loop order: " + std::to_string(facts.loop_order) + ", " +
         std::to_string(facts.file_bytes) + " bytes\n";
  out += "  orders: " + List(facts.orders, " ") + "\n";
  out += "  tempos: " + List(facts.tempos, " ") + "\n";
  out += "  breaks: " + List(facts.breaks, " ") + "\n";
  out += "  samples: " + std::to_string(facts.samples.size()) + "\n";
  for (size_t i = 0; i < facts.samples.size(); ++i) {
    const SongSample& sample = facts.samples[i];
    char number[24];
    // Samples are numbered from 0. Twenty digits, the blank and the terminator still fit the
    // buffer.
    std::snprintf(number, sizeof number, "%4zu ", i);
    out += std::string("  ") + number + Quoted(sample.name) + " length " +
           std::to_string(sample.length) +
           (sample.looped ? ", loop " + std::to_string(sample.loop_start) + ".." +
                                std::to_string(sample.loop_end)
                          : ", one-shot") +
           "\n";
  }
  return out;
}

std::string SongInfoJson(const std::string& file, const SongFacts& facts,
                         const SongLengths& lengths) {
  // Quoted escapes line breaks inside the strings, so the only real one is at the end of the
  // object and several songs come out as one object a line.
  std::string out = "{\"file\":" + Quoted(file) + ",\"kind\":" + Quoted(facts.kind) + ",\"text\":[";
  for (size_t i = 0; i < facts.lines.size(); ++i) {
    out += (i == 0 ? "" : ",") + Quoted(facts.lines[i]);
  }
  out += "],\"seconds\":{\"anticlick_on\":" + Seconds(lengths.anticlick_on) +
         ",\"anticlick_off\":" + Seconds(lengths.anticlick_off) + "}";
  out += ",\"file_bytes\":" + std::to_string(facts.file_bytes);
  out += ",\"patterns\":" + std::to_string(facts.patterns);
  out += ",\"loop_order\":" + std::to_string(facts.loop_order);
  out += ",\"orders\":[" + List(facts.orders, ",") + "]";
  out += ",\"tempos\":[" + List(facts.tempos, ",") + "]";
  out += ",\"breaks\":[" + List(facts.breaks, ",") + "]";
  out += ",\"samples\":[";
  for (size_t i = 0; i < facts.samples.size(); ++i) {
    const SongSample& sample = facts.samples[i];
    // Unlike the text form, this gives the loop bounds of one-shot samples too; a reader has to
    // look at "looped" before using them.
    out += std::string(i == 0 ? "" : ",") + "{\"name\":" + Quoted(sample.name) +
           ",\"length\":" + std::to_string(sample.length) +
           ",\"loop_start\":" + std::to_string(sample.loop_start) +
           ",\"loop_end\":" + std::to_string(sample.loop_end) +
           ",\"looped\":" + (sample.looped ? "true" : "false") + "}";
  }
  return out + "]}\n";
}

int RunInfo(const HostOptions& options, const std::function<void()>& program, std::ostream& out,
            std::ostream& diagnostics) {
  bool refused = false;
  const std::vector<fs::path> songs = SongsNamed(options.info.songs, diagnostics, refused);
  if (songs.empty()) {
    diagnostics << "zunda: no song to describe\n";
    return kHostErrorStatus;
  }
  // A refused name makes the whole run fail, even when the remaining songs are all described.
  int status = refused ? kHostErrorStatus : 0;
  for (const fs::path& song : songs) {
    try {
      // The cheap checks come before the two measuring runs. Their faults are thrown so that they
      // end in the same handler as a song that does not play.
      if (const auto problem = SongFileProblem(song)) throw RenderFault(*problem);
      const std::optional<SongFacts> facts = ReadSongFacts(song);
      if (!facts) throw RenderFault(song.string() + " cannot be read");
      const SongLengths lengths{SongLength(options, song, true, program),
                                SongLength(options, song, false, program)};
      const std::string file = ShownName(song);
      out << (options.info.json ? SongInfoJson(file, *facts, lengths)
                                : SongInfoText(file, *facts, lengths));
      // Flushed after each song, so a reader has this one while the next is still being measured.
      out.flush();
    } catch (const std::exception& fault) {
      diagnostics << "zunda: " << ShownMessage(fault.what()) << '\n';
      status = kHostErrorStatus;
    }
  }
  return status;
}

}  // namespace host
