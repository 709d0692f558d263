/*
 * Maps characters, key names and the program's key strings to pairs of ASCII and scan code through
 * constant tables. A character is tried as a named control key first, then as a printable one,
 * then as Ctrl with a letter; KeyFor relies on that lookup for its one-byte keys. Shift is not
 * reported separately and shows only in the ASCII half.
 */
#include "host/core/bios_keys.h"

#include <array>
#include <cstdint>

namespace host {

namespace {

using platform::KeyCode;

// Scan code of the key that types each character 20h..7Eh, shifted or not.
constexpr std::array<uint8_t, 95> kCharacterScanCodes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34,
    0x35,                                                        //  !"#$%&'()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,  // 0-9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                    // :;<=>?@
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // A-Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                // [\]^_`
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // a-z
    0x1A, 0x2B, 0x1B, 0x29,                                            // {|}~
};

constexpr KeyCode kEnter{0x0D, 0x1C};
constexpr KeyCode kEsc{0x1B, 0x01};
constexpr KeyCode kTab{0x09, 0x0F};
constexpr KeyCode kBackspace{0x08, 0x0E};

struct NamedKey {
  std::string_view name;
  KeyCode key;
};

// The count must equal the number of entries: a spare element would have an empty name, which an
// empty search would match.
constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"Enter", kEnter},       {"Esc", kEsc},
    {"Up", {0x00, 0x48}},    {"Down", {0x00, 0x50}},
    {"Left", {0x00, 0x4B}},  {"Right", {0x00, 0x4D}},
    {"PgUp", {0x00, 0x49}},  {"PgDn", {0x00, 0x51}},
    {"Home", {0x00, 0x47}},  {"End", {0x00, 0x4F}},
    {"Ins", {0x00, 0x52}},   {"Del", {0x00, 0x53}},
    {"Tab", kTab},           {"Backspace", kBackspace},
    {"Space", {0x20, 0x39}}, {"F1", {0x00, 0x3B}},
    {"F2", {0x00, 0x3C}},    {"F3", {0x00, 0x3D}},
    {"F4", {0x00, 0x3E}},    {"F5", {0x00, 0x3F}},
    {"F6", {0x00, 0x40}},    {"F7", {0x00, 0x41}},
    {"F8", {0x00, 0x42}},    {"F9", {0x00, 0x43}},
    {"F10", {0x00, 0x44}},
}};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<KeyCode> KeyForCharacter(char c) {
  const auto code = static_cast<uint8_t>(c);
  // Tab, Enter and Backspace share their codes with Ctrl-I, Ctrl-J, Ctrl-M and Ctrl-H, so they
  // must be taken before the Ctrl range below. 7Fh comes out as 08h, and 0Ah as 0Dh.
  switch (code) {
    case 0x0D:
    case 0x0A:
      return kEnter;
    case 0x1B:
      return kEsc;
    case 0x09:
      return kTab;
    case 0x08:
    case 0x7F:
      return kBackspace;
    default:
      break;
  }
  // The table starts at the blank: 'A' (41h) reads index 33, scan code 1Eh, the same as 'a'.
  if (code >= 0x20 && code <= 0x7E) return KeyCode{code, kCharacterScanCodes[code - 0x20]};
  // 03h stands for 'C', index 35, so Ctrl-C is {03h, 2Eh}.
  if (code >= 0x01 && code <= 0x1A) {  // Ctrl + letter: the letter's key
    return KeyCode{code, kCharacterScanCodes['A' + code - 1 - 0x20]};
  }
  return std::nullopt;
}

std::optional<KeyCode> KeyByName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (EqualIgnoringCase(named.name, name)) return named.key;
  }
  return std::nullopt;
}

KeyCode KeyFor(const KeyName& key) {
  if (key.length == 2) return KeyCode{0x00, key.second};  // an extended key: 00h, scan code
  // A byte with no key in the tables, such as 00h or 80h, keeps its code with scan code 00h, so
  // the caller gets a key in every case.
  return KeyForCharacter(static_cast<char>(key.first)).value_or(KeyCode{key.first, 0x00});
}

}  // namespace host
