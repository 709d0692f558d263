/*
 * Turns DOS key input into the shared KeyString, which stays unchanged until the next read or
 * SetKeyString.
 */
#include "shared/keyboard_input.h"

#include "platform/pc.h"
#include "shared/shared_data.h"

void WaitKey() {
  shared_ds.KeyString[0] = 1;
  shared_ds.KeyString[1] = dos::ReadKeyNoEcho();
  shared_ds.KeyString[2] = 0;
  // A first byte of 00h announces a scan code. It must be fetched now, or the next WaitKey would
  // take it for a separate key.
  if (shared_ds.KeyString[1] == 0x00) {
    shared_ds.KeyString[2] = dos::ReadKeyNoEcho();
    shared_ds.KeyString[0] = 2;
  }
}

bool KeyStringIs(const KeyName& key) {
  if (shared_ds.KeyString[0] != key.length || shared_ds.KeyString[1] != key.first) return false;
  return key.length == 1 || shared_ds.KeyString[2] == key.second;
}

void SetKeyString(uint8_t c) {
  shared_ds.KeyString[0] = 1;
  shared_ds.KeyString[1] = c;
  shared_ds.KeyString[2] = 0;
}
