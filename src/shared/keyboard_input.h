// Keyboard input: every key of the program is read by WaitKey into KeyString, and every screen
// compares the whole string with its keys.
#pragma once

#include <cstdint>

// A key as KeyString holds it: its length (1 or 2), then the character, or 00h and the scan code.
struct KeyName {
  uint8_t length;
  uint8_t first;
  uint8_t second;
};

inline constexpr KeyName kKeyEnter{1, 0x0D, 0};
inline constexpr KeyName kKeyEsc{1, 0x1B, 0};
inline constexpr KeyName kKeyUp{2, 0x00, 0x48};
inline constexpr KeyName kKeyDown{2, 0x00, 0x50};
inline constexpr KeyName kKeyLeft{2, 0x00, 0x4B};
inline constexpr KeyName kKeyRight{2, 0x00, 0x4D};
inline constexpr KeyName kKeyPgUp{2, 0x00, 0x49};
inline constexpr KeyName kKeyPgDn{2, 0x00, 0x51};

// Waits for a key and fills KeyString.
void WaitKey();

// True when KeyString is exactly `key`.
bool KeyStringIs(const KeyName& key);

// Sets KeyString to the one-character string `c`.
void SetKeyString(uint8_t c);
