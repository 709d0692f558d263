// The host's options: which front-end runs, the PC assembled around the program, the outputs
// of a headless run and the song of a render.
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

// A batch render: the song loaded through the player's menus, its audio written to a file.
struct RenderOptions {
  std::filesystem::path song;
  std::string output;                           // .wav or .flac
  std::optional<platform::Nanoseconds> length;  // empty: once through the order list
  bool anticlick = true;                        // REMOVE DERUVEZERO as the player starts
};

enum class Frontend { kTerminal, kWindow, kHeadless, kRender };

struct HostOptions {
  Frontend frontend = Frontend::kTerminal;
  PcOptions pc;
  HeadlessOptions headless;
  RenderOptions render;
};

}  // namespace host
