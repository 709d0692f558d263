/*
 * Translates one SDL event into a stop request or BIOS keys, which it looks up by name or by
 * character. A key press is tested for a stop, then for Ctrl with a letter, then for a named key.
 * A press that matches none yields nothing, and its character comes from a text input event
 * instead.
 */
#include "host/window/window_keys.h"

#include <optional>
#include <string>

#include "host/core/bios_keys.h"

namespace host {

namespace {

std::optional<platform::KeyCode> KeyForScancode(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return KeyByName("Enter");
    case SDL_SCANCODE_ESCAPE:
      return KeyByName("Esc");
    case SDL_SCANCODE_UP:
      return KeyByName("Up");
    case SDL_SCANCODE_DOWN:
      return KeyByName("Down");
    case SDL_SCANCODE_LEFT:
      return KeyByName("Left");
    case SDL_SCANCODE_RIGHT:
      return KeyByName("Right");
    case SDL_SCANCODE_PAGEUP:
      return KeyByName("PgUp");
    case SDL_SCANCODE_PAGEDOWN:
      return KeyByName("PgDn");
    case SDL_SCANCODE_HOME:
      return KeyByName("Home");
    case SDL_SCANCODE_END:
      return KeyByName("End");
    case SDL_SCANCODE_INSERT:
      return KeyByName("Ins");
    case SDL_SCANCODE_DELETE:
      return KeyByName("Del");
    case SDL_SCANCODE_TAB:
      return KeyByName("Tab");
    case SDL_SCANCODE_BACKSPACE:
      return KeyByName("Backspace");
    default:
      break;
  }
  // Relies on SDL numbering F1 to F10 consecutively: F10 is 9 past F1 and gives "F10". F11 and F12
  // yield no key.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return KeyByName("F" + std::to_string(scancode - SDL_SCANCODE_F1 + 1));
  }
  return std::nullopt;
}

}  // namespace

WindowKeys KeysForWindowEvent(const SDL_Event& event) {
  WindowKeys result;
  if (event.type == SDL_KEYDOWN) {
    const SDL_Scancode scancode = event.key.keysym.scancode;
    const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
    // Must come before the letter range below, which includes C and would queue it as character 3.
    if (ctrl && (scancode == SDL_SCANCODE_C || scancode == SDL_SCANCODE_PAUSE)) {
      result.stop = true;
    } else if (ctrl && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
      // Ctrl-A gives character 1 and Ctrl-Z 26. The result is used unchecked, so KeyForCharacter
      // has to know these codes.
      result.keys.push_back(*KeyForCharacter(static_cast<char>(scancode - SDL_SCANCODE_A + 1)));
    } else if (const auto key = KeyForScancode(scancode)) {
      result.keys.push_back(*key);
    }
  } else if (event.type == SDL_TEXTINPUT) {
    for (const char* c = event.text.text; *c != 0; ++c) {
      // Control characters are left to the key press branch, so they cannot be entered twice.
      if (const auto key = KeyForCharacter(*c); key && *c >= 0x20) result.keys.push_back(*key);
    }
  }
  return result;
}

}  // namespace host
