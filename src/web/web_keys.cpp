#include "web/web_keys.h"

#include <array>

#include "host/core/bios_keys.h"

namespace web {

namespace {

struct DomName {
  std::string_view dom;
  std::string_view bios;
};

// The DOM's names for the keys whose BIOS names differ.
constexpr std::array<DomName, 9> kRenamedKeys = {{
    {"Escape", "Esc"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"PageUp", "PgUp"},
    {"PageDown", "PgDn"},
    {"Insert", "Ins"},
    {"Delete", "Del"},
}};

}  // namespace

WebKey KeyForDomKey(std::string_view key, bool ctrl) {
  if (ctrl && (key == "c" || key == "C" || key == "Pause" || key == "Cancel")) {
    return WebKey{std::nullopt, true};
  }
  if (key.size() == 1) {
    const char c = key[0];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (ctrl && letter) return WebKey{host::KeyForCharacter(static_cast<char>((c & 0x1F))), false};
    if (c >= 0x20 && c <= 0x7E) return WebKey{host::KeyForCharacter(c), false};
    return WebKey{};
  }
  for (const DomName& renamed : kRenamedKeys) {
    if (renamed.dom == key) return WebKey{host::KeyByName(renamed.bios), false};
  }
  // Enter, Tab, Backspace, Home, End and F1..F10 have the same names; "Space" is no DOM name
  // (the space bar's key is " "), so nothing else matches by accident.
  if (key == "Space") return WebKey{};
  return WebKey{host::KeyByName(key), false};
}

}  // namespace web
