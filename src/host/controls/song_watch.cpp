/*
 * Follows the program's DOS calls to tell when a song starts and ends. Each call checks the
 * SongLoaded flag: clear drops the held song, set lets the next console input call record a new
 * one. The record is a snapshot of path, title, time and menu state, kept unchanged until the flag
 * is seen clear.
 */
#include "host/controls/song_watch.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "platform/cp437.h"
#include "platform/service_functions.h"
#include "screens/menu_bar.h"
#include "shared/shared_data.h"

namespace host {

namespace {

using ServiceCall = platform::Machine::ServiceCall;

// The song's text follows the file's two magic bytes: three lines of 36 characters.
constexpr std::streamoff kTextOffset = 2;
constexpr size_t kLineLength = 36;

bool AntiClickShown(const platform::Machine& machine) {
  const MenuField& field = kMenuFields[kMenuRemoveDeruvezero - 1];
  // A text cell is two bytes, the character and then its attribute, hence the + 1.
  const uint8_t attribute = machine.displayed_text_page()[(kMenuRow * 80 + field.column) * 2 + 1];
  return (attribute & kAntiClickOnBit) != 0;
}

}  // namespace

std::string SongTitle(const std::filesystem::path& song) {
  std::array<char, kLineLength> line{};
  std::ifstream file(song, std::ios::binary);
  file.seekg(kTextOffset);
  file.read(line.data(), line.size());
  size_t first = 0;
  // A file that cannot be opened or is too short for the whole line fails the stream, which leaves
  // the range empty and selects the file name.
  size_t end = file ? line.size() : 0;
  const auto blank = [&](size_t i) { return line[i] == ' ' || line[i] == '\0'; };
  while (first < end && blank(first)) ++first;
  while (end > first && blank(end - 1)) --end;
  if (first == end) return song.filename().string();
  // Runs of blanks (the text's own layout) as one space.
  std::string title;
  for (size_t i = first; i < end; ++i) {
    // line[first] is not blank, so i - 1 is not evaluated at i = first, which may be 0.
    if (blank(i) && blank(i - 1)) continue;
    title.append(blank(i) ? std::string_view(" ")
                          : platform::Cp437ToUtf8(static_cast<uint8_t>(line[i])));
  }
  return title;
}

SongWatch::SongWatch(platform::Machine& machine)
    : machine_(machine),
      services_(machine.ListenToServices([this](const ServiceCall& call) { OnService(call); })) {}

void SongWatch::OnService(const ServiceCall& call) {
  if (call.interrupt != ServiceCall::kDos) return;
  if (shared_ds.SongLoaded == 0) {
    song_.reset();
  } else if (!song_ && call.function() == platform::dos_function::kConsoleInput) {
    // The song's file is the last the program opened: its loader's.
    const std::filesystem::path& path = machine_.files().LastOpenedHostPath();
    // Later key waits find song_ set and so do not move the start time.
    song_ = SongStart{path, SongTitle(path), call.time, AntiClickShown(machine_)};
  }
}

}  // namespace host
