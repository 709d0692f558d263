#include "web/web_frontend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "host/core/display_frame.h"
#include "host/core/text_snapshot.h"
#include "platform/cp437.h"
#include "web/web_keys.h"

namespace web {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kAnswerTime(250);
// The text mirror is there to be read: it follows the screen at once after a key, with the
// status line (once a second while a song plays, so that the page lays itself out once for
// both), and otherwise every kMirrorInterval.
constexpr std::chrono::milliseconds kMirrorInterval(2000);

// The display inputs of a text mode (host/core/display_frame.h): the mode, the text page, the
// blink phase.
constexpr int kTextRows = 25;
constexpr int kTextRowBytes = 160;
constexpr size_t kTextInputs = 1 + kTextRows * kTextRowBytes + 1;
constexpr int kCellHeight = 16;

// 0xRRGGBB as the canvas's bytes R, G, B, A: the word 0xAABBGGRR in WebAssembly's byte order.
uint32_t CanvasWord(uint32_t rgb) {
  return 0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace

bool WebFrontend::PollInput(platform::Keyboard& keyboard) {
  YieldWhenBusy();
  bool stop = false;
  PageCommand command;
  while (TakeCommand(command)) {
    key_at_ = Clock::now();
    if (command.kind != PageCommand::Kind::kKey) {
      on_command_(command);
      continue;
    }
    const WebKey web_key = KeyForDomKey(command.text, command.flag);
    stop = stop || web_key.stop;
    if (web_key.key) keyboard.Push(*web_key.key);
  }
  return stop;
}

bool WebFrontend::Answering() const {
  return Clock::now() - key_at_ <= kAnswerTime;
}

void WebFrontend::Present(const platform::Machine& machine, bool blink_visible) {
  on_present_();
  if (Answering()) {
    Show(machine, blink_visible, true);
  } else if (std::exchange(status_shown_, false) && PageVisible()) {
    mirrored_at_ = Clock::now();
    Mirror(machine);
  }
}

void WebFrontend::Sample(const platform::Machine& machine) {
  if (!Answering() && !replaying_) Show(machine, host::BlinkVisible(machine.now()), false);
}

void WebFrontend::ShowStatus(const host::StatusText& text) {
  std::string line;
  for (const char32_t c : text.line) platform::AppendUtf8(line, c);
  ShowStatusLine(line);
  status_shown_ = true;
}

void WebFrontend::Show(const platform::Machine& machine, bool blink_visible, bool at_once) {
  if (!PageVisible()) return;
  std::vector<uint8_t> shown = host::DisplayInputs(machine, blink_visible);
  if (shown != shown_) {
    Draw(machine, blink_visible, shown, at_once);
    shown_ = std::move(shown);
    announcer_.Look(machine);
  }
  const auto now = Clock::now();
  if (at_once || now - mirrored_at_ >= kMirrorInterval) {
    mirrored_at_ = now;
    Mirror(machine);
  }
}

void WebFrontend::Draw(const platform::Machine& machine, bool blink_visible,
                       const std::vector<uint8_t>& shown, bool at_once) {
  // In a text mode that was drawn before, only the character rows that changed: their cells,
  // or the blink phase where they blink.
  const bool text =
      shown.size() == kTextInputs && shown_.size() == kTextInputs && shown[0] == shown_[0];
  int first = 0;
  int rows = kTextRows;
  if (text) {
    const bool blink_changed = shown.back() != shown_.back();
    first = kTextRows;
    int last = -1;
    for (int row = 0; row < kTextRows; ++row) {
      const auto cells = shown.begin() + 1 + row * kTextRowBytes;
      bool changed =
          !std::equal(cells, cells + kTextRowBytes, shown_.begin() + 1 + row * kTextRowBytes);
      for (int i = 1; i < kTextRowBytes && blink_changed && !changed; i += 2) {
        changed = (cells[i] & 0x80) != 0;
      }
      if (changed) {
        first = std::min(first, row);
        last = row;
      }
    }
    if (last < first) return;
    rows = last - first + 1;
  }
  host::Frame& frame = frames_[next_frame_];
  next_frame_ = (next_frame_ + 1) % frames_.size();
  if (text) {
    host::RenderTextRowsInto(machine, blink_visible, first, rows, CanvasWord, frame);
  } else {
    host::RenderDisplayInto(machine, blink_visible, CanvasWord, frame);
  }
  const int height = text ? kTextRows * kCellHeight : frame.height;
  DrawFrame(reinterpret_cast<const uint8_t*>(frame.pixels.data()), frame.width, height,
            first * kCellHeight, frame.height, at_once ? -1 : audio_.frames_taken());
}

void WebFrontend::Mirror(const platform::Machine& machine) {
  if (machine.vga().mode() == 0x13) {
    if (!mirror_graphics_) ShowScreenText("(VGA graphics, mode 13h)");
    mirror_graphics_ = true;
    mirrored_.clear();
    return;
  }
  mirror_graphics_ = false;
  // The mirror follows the characters; a change of colour or blink alone leaves it.
  std::vector<uint8_t> characters(80 * 25);
  const uint8_t* page = machine.displayed_text_page();
  for (size_t i = 0; i < characters.size(); ++i) characters[i] = page[i * 2];
  if (characters == mirrored_) return;
  mirrored_ = std::move(characters);
  ShowScreenText(host::PageText(machine));
}

void WebFrontend::ShowNotice(std::string_view line) {
  ShowMessage(std::string(line));
  Announce(std::string(line));
}

void WebFrontend::WriteStdout(std::string_view bytes) {
  web::WriteStdout(bytes.data(), bytes.size());
}

}  // namespace web
