/*
 * Reads a key into ds.KeyString and compares that string with key names.
 */
#include "shell/keyboard_input.h"

#include "platform/pc.h"
#include "shell/data_segment.h"

void WaitKey() {
  ds.KeyString[0] = 1;
  ds.KeyString[1] = dos::ReadKeyNoEcho();
  ds.KeyString[2] = 0;
  // Up, for example, arrives as 00h then 48h and is stored with length 2; an ordinary character
  // takes one read.
  if (ds.KeyString[1] == 0x00) {
    ds.KeyString[2] = dos::ReadKeyNoEcho();
    ds.KeyString[0] = 2;
  }
}

bool KeyStringIs(const KeyName& key) {
  if (ds.KeyString[0] != key.length || ds.KeyString[1] != key.first) return false;
  return key.length == 1 || ds.KeyString[2] == key.second;
}

void SetKeyString(uint8_t c) {
  ds.KeyString[0] = 1;
  ds.KeyString[1] = c;
  ds.KeyString[2] = 0;
}
