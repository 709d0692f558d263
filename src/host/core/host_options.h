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

// A batch render: each song loaded through the player's menus on its own PC, its audio written
// to a file.
struct RenderOptions {
  std::vector<std::filesystem::path> songs;
  std::string output;      // one song: this file, in the format its suffix names
  std::string output_dir;  // or each song to DIR/NAME.format (the parser defaults it to ".")
  std::string format = "wav";
  unsigned jobs = 0;                            // songs rendered at once; 0: one a core
  std::optional<platform::Nanoseconds> length;  // empty: once through the order list
  bool anticlick = true;                        // REMOVE DERUVEZERO as the player starts
};

// What the live player starts with: the paths named on the command line, a folder to start in
// or songs to play one after the other.
struct PlayOptions {
  std::vector<std::filesystem::path> paths;
  bool repeat = false;   // the list starts again after its last song
  bool shuffle = false;  // each round of the list in a random order
};

enum class Frontend { kTerminal, kWindow, kHeadless, kRender };

struct HostOptions {
  Frontend frontend = Frontend::kTerminal;
  PcOptions pc;
  HeadlessOptions headless;
  RenderOptions render;
  PlayOptions play;
};

}  // namespace host
