/*
 * Looks each key up in kHostKeys; solo_pending_ is the one thing remembered from key to key.
 */
#include "host/controls/host_keys.h"

namespace host {

namespace {

char LowerCase(uint8_t ascii) {
  return ascii >= 'A' && ascii <= 'Z' ? static_cast<char>(ascii - 'A' + 'a')
                                      : static_cast<char>(ascii);
}

}  // namespace

std::optional<HostAction> HostKeyReader::Read(platform::KeyCode key) {
  // Extended keys (ASCII 00h) and control characters are the program's.
  if (key.ascii < 0x20 || key.ascii > 0x7E) {
    solo_pending_ = false;
    return std::nullopt;
  }
  const char character = LowerCase(key.ascii);
  // A pending solo lasts for one key: s then 3 solos channel 3, while s then n falls through to
  // the table and means the next song.
  if (solo_pending_) {
    solo_pending_ = false;
    if (character >= '1' && character <= '8') {
      return HostAction{HostCommand::kSolo, character - '0'};
    }
  }
  for (const HostKey& host_key : kHostKeys) {
    if (host_key.character != character) continue;
    solo_pending_ = host_key.action.command == HostCommand::kSoloNext;
    return host_key.action;
  }
  return std::nullopt;
}

}  // namespace host
