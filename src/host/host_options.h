// The host's options: which front-end runs, the PC assembled around the program, and the
// outputs of a headless run.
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

enum class Frontend { kTerminal, kWindow, kHeadless };

struct HostOptions {
  Frontend frontend = Frontend::kTerminal;
  PcOptions pc;
  HeadlessOptions headless;
};

}  // namespace host
