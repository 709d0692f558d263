// The host's options: which front-end runs, the PC assembled around the program, the outputs
// of a headless run, the songs of a render and the paths the live player starts with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/machine_time.h"

namespace host {

// The PC around the program. Same meaning in every front-end.
struct PcOptions {
  std::filesystem::path drive_c = "/";
  bool card = true;
  uint16_t card_port = 0x220;
  uint32_t card_memory_kib = 1024;
  uint16_t free_paragraphs = platform::MachineConfig::kMaxFreeParagraphs;
};

// An output written at a machine time.
struct TimedFile {
  platform::Nanoseconds time;
  std::string path;
};

struct HeadlessOptions {
  std::optional<std::string> keys_path;
  std::optional<platform::Nanoseconds> end;
  std::vector<TimedFile> screens;
  std::vector<TimedFile> pngs;
  std::optional<std::string> audio_path;
  std::optional<std::string> events_path;
};

// A loudness measured before a render: integrated (LUFS) and the true peak (linear).
struct MeasuredLoudness {
  double lufs = -70;
  double true_peak = 0;
};

// A batch render: each song loaded through the player's menus on its own PC, its audio written
// to a file.
struct RenderOptions {
  std::vector<std::filesystem::path> songs;
  std::string output;      // one song: this file, in the format its suffix names
  std::string output_dir;  // or each song to DIR/NAME.format (the parser defaults it to ".")
  std::string format = "wav";
  std::string playlist_out;                     // an M3U list of what was written, when named
  unsigned jobs = 0;                            // songs rendered at once; 0: one a core
  std::optional<platform::Nanoseconds> length;  // empty: through the order list `loops` times
  int loops = 1;
  platform::Nanoseconds fade = 0;        // a fade-out over the render's last seconds
  platform::Nanoseconds start = 0;       // the time into the song at which the render begins
  uint32_t muted_channels = 0;           // bit c: channel c + 1 is left out (--mute, --solo)
  bool stems = false;                    // each channel to a file of its own beside the mix
  bool stems_only = false;               // the stems without the mix
  bool replaygain = false;               // REPLAYGAIN_* tags
  std::optional<double> normalize_lufs;  // each song scaled to this integrated loudness
  // What a collection's measuring pass found, for the pass that writes: the song's loudness as
  // the card plays it, and the whole collection's as written.
  std::optional<MeasuredLoudness> track;
  std::optional<MeasuredLoudness> album;
  bool anticlick = true;  // REMOVE DERUVEZERO as the player starts
};

// zunda --info: the songs to describe, as text or JSON.
struct InfoOptions {
  std::vector<std::filesystem::path> songs;
  bool json = false;
};

// What the live player starts with: the paths named on the command line, a folder to start in
// or songs to play one after the other.
struct PlayOptions {
  std::vector<std::filesystem::path> paths;
  bool repeat = false;   // the list starts again after its last song
  bool shuffle = false;  // each round of the list in a random order
};

enum class Frontend { kTerminal, kWindow, kHeadless, kRender, kInfo };

struct HostOptions {
  Frontend frontend = Frontend::kTerminal;
  PcOptions pc;
  HeadlessOptions headless;
  RenderOptions render;
  InfoOptions info;
  PlayOptions play;
};

}  // namespace host
