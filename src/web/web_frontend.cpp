#include "web/web_frontend.h"

#include <chrono>
#include <string>

#include "host/core/display_frame.h"
#include "host/core/text_snapshot.h"
#include "web/browser.h"
#include "web/web_keys.h"

namespace web {

namespace {

// A frame costs the browser an upload of the canvas and a composite of the page, more than the
// machine costs: the page draws at most 25 frames a second (the player's live displays change
// 42.6 times a second).
constexpr std::chrono::milliseconds kFrameInterval(40);

}  // namespace

bool WebFrontend::PollInput(platform::Keyboard& keyboard) {
  YieldWhenBusy();
  bool stop = false;
  std::string key;
  bool ctrl = false;
  while (TakeKey(key, ctrl)) {
    const WebKey web_key = KeyForDomKey(key, ctrl);
    stop = stop || web_key.stop;
    if (web_key.key) keyboard.Push(*web_key.key);
  }
  return stop;
}

void WebFrontend::Present(const platform::Machine& machine, bool blink_visible) {
  const auto now = std::chrono::steady_clock::now();
  if (now - drawn_at_ < kFrameInterval || !PageVisible()) return;
  std::vector<uint8_t> shown = host::DisplayInputs(machine, blink_visible);
  if (shown == shown_) return;
  shown_ = std::move(shown);
  drawn_at_ = now;

  const host::Frame frame = host::RenderDisplay(machine, blink_visible);
  // 0xRRGGBB as the canvas's bytes R, G, B, A: the word 0xAABBGGRR in WebAssembly's byte order.
  rgba_.resize(frame.pixels.size());
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t pixel = frame.pixels[i];
    rgba_[i] = 0xFF000000 | (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
  }
  DrawFrame(reinterpret_cast<const uint8_t*>(rgba_.data()), frame.width, frame.height);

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
}

void WebFrontend::WriteStdout(std::string_view bytes) {
  web::WriteStdout(bytes.data(), bytes.size());
}

void WaitForKey() {
  std::string key;
  bool ctrl = false;
  while (!TakeKey(key, ctrl)) Sleep(std::chrono::milliseconds(50));
}

}  // namespace web
