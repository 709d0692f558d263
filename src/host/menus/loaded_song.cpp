#include "host/menus/loaded_song.h"

#include <string>
#include <system_error>

#include "host/menus/player_screen.h"
#include "platform/service_functions.h"
#include "screens/file_selector.h"

namespace host {

namespace fs = std::filesystem;
using ServiceCall = platform::Machine::ServiceCall;
using platform::dos_function::kOpenFile;

namespace {

constexpr int kColumns = 80;

}  // namespace

std::optional<fs::path> SelectorCursorFile(platform::Machine& machine) {
  if (RecognizeScreen(machine).screen != PlayerScreen::kFileSelector) return std::nullopt;
  const uint8_t* page = machine.displayed_text_page();
  for (int line = 0; line < kSelectorLines; ++line) {
    const uint8_t* cell = page + ((kSelectorRow + line) * kColumns + kSelectorColumn) * 2;
    if (cell[1] != kSelectorCursorFile) continue;
    std::string dos_name;
    for (int i = 0; i < kSelectorNameWidth && cell[i * 2] > ' '; ++i) dos_name += char(cell[i * 2]);
    // The host entry listed under that name.
    platform::DosFileSystem& files = machine.files();
    const fs::path folder = files.CurrentHostDirectory();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      if (files.DosNameOf(entry.path().filename().string()) == dos_name) return entry.path();
    }
    return std::nullopt;
  }
  return std::nullopt;
}

LoadedSongWatch::LoadedSongWatch(platform::Machine& machine)
    : machine_(machine),
      services_(machine.ListenToServices([this](const ServiceCall& call) { OnService(call); })) {}

void LoadedSongWatch::OnService(const ServiceCall& call) {
  if (call.interrupt != ServiceCall::kDos) return;
  last_dos_function_ = call.function();
  // The selector shows its cursor on the song while the program opens it.
  if (last_dos_function_ == kOpenFile && machine_.vga().mode() != 0x13) {
    if (auto song = SelectorCursorFile(machine_)) opened_ = std::move(song);
  }
}

std::optional<fs::path> LoadedSongWatch::Update() {
  if (!opened_ || last_dos_function_ != platform::dos_function::kConsoleInput ||
      !machine_.keyboard().empty()) {
    return std::nullopt;
  }
  // The program waits for a key again: the selector has closed on a song it loaded, or stays
  // open on one it refused.
  std::optional<fs::path> song = std::move(opened_);
  opened_.reset();
  if (RecognizeScreen(machine_).screen == PlayerScreen::kFileSelector) return std::nullopt;
  return song;
}

}  // namespace host
